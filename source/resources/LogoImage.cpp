#include "LogoImage.h"

#include "controls/ColourPalette.h"

namespace
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    constexpr float strokeWidth = 7.0f;

    // Letters are built in boxes of this height and placed side by side; the whole is
    // then slanted and fitted into the area above the rule.
    constexpr float capHeight = 34.0f;
    const juce::Rectangle<float> letterArea { 7.0f, 5.0f, (float) LogoImage::width - 14.0f, 33.0f };

    void polyline (juce::Path& path, float left, std::initializer_list<juce::Point<float>> points)
    {
        bool first = true;

        for (auto p : points)
        {
            const juce::Point<float> at (left + p.x, p.y * capHeight);

            if (first)
                path.startNewSubPath (at);
            else
                path.lineTo (at);

            first = false;
        }
    }

    /** Adds one letter whose left edge is at left; returns its width. */
    float addLetter (juce::Path& path, juce::juce_wchar letter, float left)
    {
        switch (letter)
        {
            case 'V':
                polyline (path, left, { { 0, 0 }, { 22, 1 }, { 44, 0 } });
                return 44.0f;

            case 'A':
                polyline (path, left, { { 0, 1 }, { 22, 0 }, { 44, 1 } });
                polyline (path, left, { { 11, 0.64f }, { 33, 0.64f } });
                return 44.0f;

            case 'R':
                path.startNewSubPath (left, capHeight);
                path.lineTo (left, 0.0f);
                path.lineTo (left + 20.0f, 0.0f);
                path.cubicTo (left + 38.0f, 0.0f, left + 38.0f, 0.52f * capHeight, left + 20.0f, 0.52f * capHeight);
                path.lineTo (left, 0.52f * capHeight);
                polyline (path, left, { { 16, 0.52f }, { 36, 1 } });
                return 36.0f;

            case 'N':
                polyline (path, left, { { 0, 1 }, { 0, 0 }, { 38, 1 }, { 38, 0 } });
                return 38.0f;

            case 'I':
                polyline (path, left, { { 0, 0 }, { 0, 1 } });
                return 0.0f;

            case 'C':
                path.addCentredArc (left + 19.0f, 0.5f * capHeight, 19.0f, 0.5f * capHeight, 0.0f,
                                    0.5f * pi + 0.75f, 2.5f * pi - 0.75f, true);
                return 36.0f;

            default:
                jassertfalse;
                return 0.0f;
        }
    }
}

juce::Path LogoImage::createLetterLines()
{
    juce::Path letters;
    float left = 0.0f;

    for (auto letter : juce::String ("VARNIC"))
        left += addLetter (letters, letter, left) + 22.0f;

    // A forward slant; the fit then stretches the slanted letters over the box.
    letters.applyTransform (juce::AffineTransform::shear (-0.22f, 0.0f));
    letters.applyTransform (letters.getTransformToScaleToFit (letterArea.reduced (strokeWidth / 2.0f), false));
    return letters;
}

juce::Rectangle<float> LogoImage::getRule (bool secondHalf)
{
    const juce::Rectangle<float> rule (letterArea.getX(), 43.0f, letterArea.getWidth(), 3.0f);
    const auto halfWidth = rule.getWidth() / 2.0f;
    return secondHalf ? rule.withTrimmedLeft (halfWidth) : rule.withWidth (halfWidth);
}

juce::Image LogoImage::draw()
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);

    g.setColour (themeTextColour);
    g.strokePath (createLetterLines(), juce::PathStrokeType (strokeWidth, juce::PathStrokeType::mitered,
                                                             juce::PathStrokeType::butt));
    g.setColour (themeAccentColour);
    g.fillRect (getRule (false));
    g.setColour (themeHighlightColour);
    g.fillRect (getRule (true));
    return image;
}

juce::Image LogoImage::get()
{
    // Kept here rather than in JUCE's image cache: that cache runs a timer, which the
    // host's last release of the module would destroy while it runs, off the message
    // thread. The image is shared, never written after it is drawn.
    static const juce::Image image = draw();
    return image;
}
