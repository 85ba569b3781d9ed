#pragma once

#include "MouseEnterExitCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A slider that reports the pointer entering and leaving it. */
class SliderEx : public juce::Slider,
                 public MouseEnterExitCallback
{
public:
    using juce::Slider::Slider;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderEx)
};
