#pragma once

#include "MouseEnterExitCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A small status box: a text centred in a rounded box. The owner writes the three
    fields and repaints. Reports the pointer entering and leaving it.
*/
class Badge : public juce::Component,
              public MouseEnterExitCallback
{
public:
    Badge (const juce::String& text, juce::Colour backgroundColour, juce::Colour textColour);

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::String text;
    juce::Colour backgroundColour;
    juce::Colour textColour;

private:
    juce::Label fontProbe;   // never shown: asks the look-and-feel for a label font of the badge's size

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Badge)
};
