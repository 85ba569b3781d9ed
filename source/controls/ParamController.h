#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The knob's look-and-feel: a pointer from the centre and, around it, a tick mark per
    position for a slider with few positions or an arc for one with many; a plain value
    box with a fixed 15-pixel font. Keeps JUCE's dark colours.
*/
class ParamController : public juce::LookAndFeel_V4
{
public:
    ParamController() = default;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override   { return 0; }
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    /** A scale of more positions than this is drawn as an arc instead of ticks. */
    static constexpr int maxTicks = 16;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamController)
};
