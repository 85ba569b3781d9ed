/*
 * Gives a slider's value box a fixed background colour and fully transparent outlines, on top of
 * the box that SandwichLookAndFeel builds.
 */
#include "SandwichLookAndFeelForNonTransComboBoxSlider.h"

SandwichLookAndFeelForNonTransComboBoxSlider::SandwichLookAndFeelForNonTransComboBoxSlider (juce::Colour backgroundColour)
    : textBoxBackgroundColour (backgroundColour)
{
}

juce::Label* SandwichLookAndFeelForNonTransComboBoxSlider::createSliderTextBox (juce::Slider& slider)
{
    auto* label = SandwichLookAndFeel::createSliderTextBox (slider);
    label->setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
    label->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    label->setColour (juce::Label::backgroundColourId, textBoxBackgroundColour);
    return label;
}
