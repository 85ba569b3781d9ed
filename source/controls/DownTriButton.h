#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A text button that shows a downward triangle instead of its text (it opens a menu). */
class DownTriButton : public juce::TextButton
{
public:
    DownTriButton();

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownTriButton)
};
