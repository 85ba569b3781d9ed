#pragma once

#include "SandwichLookAndFeel.h"

/** The program's look-and-feel, with text buttons that carry signed bars (intensity
    markers) stacked from the top over their background.
*/
class ButtonWithIntensityMarkerLookAndFeel : public SandwichLookAndFeel
{
public:
    ButtonWithIntensityMarkerLookAndFeel() = default;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** One bar per entry, top to bottom: a positive value draws a blue bar, a negative
        one a maroon bar, 1 spanning the whole width. */
    juce::Array<double> markers;

    static constexpr juce::uint32 positiveMarkerColour = 0xff1e90ff;
    static constexpr juce::uint32 negativeMarkerColour = 0xff800000;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonWithIntensityMarkerLookAndFeel)
};
