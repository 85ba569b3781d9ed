#pragma once

#include "MouseEnterExitCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A text editor that reports the pointer entering and leaving it. */
class TextEditorEx : public juce::TextEditor,
                     public MouseEnterExitCallback
{
public:
    TextEditorEx() = default;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditorEx)
};
