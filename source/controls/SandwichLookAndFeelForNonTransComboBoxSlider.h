#pragma once

#include "SandwichLookAndFeel.h"

/** The program's look-and-feel for sliders whose value box sits over a busy background:
    the box gets a background of its own and no outline.
*/
class SandwichLookAndFeelForNonTransComboBoxSlider : public SandwichLookAndFeel
{
public:
    explicit SandwichLookAndFeelForNonTransComboBoxSlider (juce::Colour textBoxBackgroundColour);

    juce::Label* createSliderTextBox (juce::Slider&) override;

    const juce::Colour textBoxBackgroundColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SandwichLookAndFeelForNonTransComboBoxSlider)
};
