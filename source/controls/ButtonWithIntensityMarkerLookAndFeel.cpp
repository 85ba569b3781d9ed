/*
 * Draws a text button's rounded background. The fill is tinted by focus, enabled state, press and
 * hover, and an outline is drawn around it. Then one horizontal bar is drawn for each entry in
 * markers, stacked from the top.
 */
#include "ButtonWithIntensityMarkerLookAndFeel.h"

void ButtonWithIntensityMarkerLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                 const juce::Colour& backgroundColour,
                                                                 bool shouldDrawButtonAsHighlighted,
                                                                 bool shouldDrawButtonAsDown)
{
    // One pixel is taken off and the frame is offset by 0.5, so the 1-pixel outline stays inside
    // the bounds. jmax stops a zero-size button from giving a negative size.
    const auto width = (float) juce::jmax (0, button.getWidth() - 1);
    const auto height = (float) juce::jmax (0, button.getHeight() - 1);
    const auto frame = juce::Rectangle<float> (0.5f, 0.5f, width, height);

    auto base = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                                .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    if (shouldDrawButtonAsDown)
        base = base.contrasting (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        base = base.contrasting (0.05f);

    g.setColour (base);
    g.fillRoundedRectangle (frame, 4.0f);

    g.setColour (button.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (frame, 4.0f, 1.0f);

    const auto numMarkers = markers.size();

    if (numMarkers == 0)
        return;

    // The bars share the height with numMarkers+1 gaps of 0.5 px. For example, with height 23 and
    // 3 markers, each bar is (23-2)/3 = 7 px.
    const auto barHeight = (height - (float) (numMarkers + 1) * 0.5f) / (float) numMarkers;

    for (int i = 0; i < numMarkers; ++i)
    {
        const auto value = markers.getUnchecked (i);

        // Values at or near zero draw no bar but still keep their slot.
        if (std::abs (value) <= std::numeric_limits<float>::epsilon())
            continue;

        // A magnitude of 1 spans width-0.5; larger magnitudes are clamped to width below.
        const auto length = (width - 0.5f) * (float) std::abs (value);
        const auto top = 1.0f + (float) i * (barHeight + 0.5f);

        g.setColour (juce::Colour (value >= 0.0 ? positiveMarkerColour : negativeMarkerColour));
        // jmin and jmax keep the rectangle ordered even if barHeight goes negative because too
        // many markers share a short button.
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (0.5f, juce::jmin (top, top + barHeight),
                                                                0.5f + juce::jmin (width, length),
                                                                juce::jmax (top, top + barHeight)));
    }
}
