#pragma once

#include "MouseEnterExitCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A toggle button that reports the pointer entering and leaving it. */
class ToggleButtonEx : public juce::ToggleButton,
                       public MouseEnterExitCallback
{
public:
    using juce::ToggleButton::ToggleButton;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleButtonEx)
};
