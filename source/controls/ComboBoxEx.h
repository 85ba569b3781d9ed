#pragma once

#include "MouseEnterExitCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A combo box that reports the pointer entering and leaving it. */
class ComboBoxEx : public juce::ComboBox,
                   public MouseEnterExitCallback
{
public:
    ComboBoxEx() = default;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxEx)
};
