/*
 * Records each glyph a software renderer draws, with the font current at that moment, while a
 * paint runs into an ARGB image that is discarded afterwards. drewWhole then lays the text out in
 * each recorded font and searches the recording for a consecutive run of matching glyph numbers.
 */
#include "DrawnTextRecorder.h"

namespace
{
    class RecordingContext : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        RecordingContext (const juce::Image& image, std::vector<DrawnTextRecorder::Glyph>& sink)
            : juce::LowLevelGraphicsSoftwareRenderer (image), glyphs (sink)
        {
        }

        void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
        {
            // The font is copied at draw time, so later font changes in the paint do not alter
            // earlier records.
            glyphs.push_back ({ glyphNumber, getFont() });
            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
        }

    private:
        std::vector<DrawnTextRecorder::Glyph>& glyphs;
    };
}

DrawnTextRecorder::DrawnTextRecorder (juce::Component& component)
    : DrawnTextRecorder (component.getWidth(), component.getHeight(),
                         [&component] (juce::Graphics& g) { component.paintEntireComponent (g, false); })
{
}

DrawnTextRecorder::DrawnTextRecorder (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    // Width and height clamp to at least 1, so a zero-sized component still gets a valid image and
    // still paints.
    const juce::Image image (juce::Image::ARGB, std::max (1, width), std::max (1, height), true);
    // The image, context and Graphics live only for the paint, while the glyph list they fill
    // outlives them.
    RecordingContext context (image, glyphs);
    juce::Graphics g (context);
    paint (g);
}

bool DrawnTextRecorder::drewWhole (const juce::String& text) const
{
    for (size_t start = 0; start < glyphs.size(); ++start)
    {
        // The font recorded at each start position is tried as the font of a run beginning there,
        // so texts drawn in different fonts are each laid out in their own.
        const auto& font = glyphs[start].font;
        juce::Array<int> numbers;
        juce::Array<float> offsets;
        font.getTypefacePtr()->getGlyphPositions (text, numbers, offsets);

        // Spaces are laid out but not drawn.
        std::vector<int> expected;
        auto character = text.getCharPointer();

        // The i-th glyph number is paired with the i-th character, and whitespace characters drop
        // their glyph.
        for (int i = 0; i < numbers.size() && ! character.isEmpty(); ++i, ++character)
            if (! juce::CharacterFunctions::isWhitespace (*character))
                expected.push_back (numbers[i]);

        // A text of only spaces, or one needing more glyphs than remain after this start, cannot
        // match here.
        if (expected.empty() || start + expected.size() > glyphs.size())
            continue;

        auto matches = true;

        // Example: for "A b" two glyphs are expected, and they must follow each other in the
        // recording with the same numbers and typeface name.
        for (size_t i = 0; i < expected.size() && matches; ++i)
            matches = glyphs[start + i].number == expected[i]
                   && glyphs[start + i].font.getTypefaceName() == font.getTypefaceName();

        if (matches)
            return true;
    }

    return false;
}
