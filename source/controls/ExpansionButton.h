#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A tab hanging on the right edge of its area, with a triangle that points left while
    the button is on and right while it is off.
*/
class ExpansionButton : public juce::TextButton
{
public:
    ExpansionButton();

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExpansionButton)
};
