#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A label that reports every mouse-button press on it, telling the left button from
    the others.
*/
class LabelClickable : public juce::Label
{
public:
    LabelClickable() = default;

    void mouseDown (const juce::MouseEvent&) override;

    std::function<void (bool isLeftButton)> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelClickable)
};
