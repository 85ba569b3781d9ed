#pragma once

#include "ParamController.h"

/** The program's knob: a caption above a rotary slider with its editable value box
    below, the knob drawn by its own ParamController look-and-feel.
*/
class RotarySliderTypeA : public juce::Component
{
public:
    /** The knob's slider: reports hover to its owner and takes optional converters
        between its value and its text. */
    class InnerRotarySlider : public juce::Slider
    {
    public:
        explicit InnerRotarySlider (RotarySliderTypeA& owner);

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        double getValueFromText (const juce::String&) override;
        juce::String getTextFromValue (double) override;

        /** Parses a typed value, replacing the slider's own rule when set. */
        std::function<double (const juce::String& text)> textToValue;

        /** Formats the value, used as it is (no suffix added), when set. */
        std::function<juce::String (double value)> valueToText;

    private:
        RotarySliderTypeA& owner;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InnerRotarySlider)
    };

    /** proportions: the shares of the inner height of caption, knob and value box,
        used only when exactly three are given (the knob takes what the other two leave);
        margin: between the edge and the frame; padding: between the frame and the content. */
    RotarySliderTypeA (const juce::String& caption, const juce::Array<float>& proportions,
                       juce::BorderSize<int> margin, juce::BorderSize<int> padding);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The slider, through which the owner sets range, value, colours, callbacks and
        the converters. */
    InnerRotarySlider* getSlider() noexcept   { return &slider; }

    /** Draws a grey rounded frame inside the margin. */
    bool drawFrame = false;

    /** Hover report of the knob, for spot help. */
    std::function<void (bool entered)> onMouseEnterExit;

private:
    // Declared before the slider it draws, so it outlives it.
    ParamController paramController;

    juce::Label captionLabel;
    InnerRotarySlider slider { *this };
    std::array<float, 3> proportions { 0.25f, 0.5f, 0.25f };
    const juce::BorderSize<int> margin;
    const juce::BorderSize<int> padding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotarySliderTypeA)
};
