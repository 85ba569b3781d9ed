#pragma once

#include "ToggleButtonEx.h"

/** An on/off switch drawn as a rounded track with a sliding knob and the text "ON" or
    "OFF" beside the knob; reports the pointer entering and leaving it.
*/
class SlideToggleButton : public ToggleButtonEx
{
public:
    SlideToggleButton();

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    static constexpr juce::uint32 onTrackColour = 0xff008000;
    static constexpr juce::uint32 offTrackColour = 0xff000000;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlideToggleButton)
};
