#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's look-and-feel, installed by the editor on itself so that every control
    in the window inherits it: the program's colours, fonts capped by the zoom, texts
    that shrink to fit instead of being cut, and its own toggle buttons, combo boxes and
    rotary sliders.
*/
class SandwichLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SandwichLookAndFeel();

    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

    // Texts of labels (also those of the combo boxes) and buttons are shown whole at
    // every zoom: squeezed, then made smaller, never cut.
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** Zoom percent / 100; the owner writes it when it lays itself out, and the font caps
        grow with it. Message thread only. */
    float scaleFactor = 1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SandwichLookAndFeel)
};
