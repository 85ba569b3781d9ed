#pragma once

#include "controls/SpotHelpViewIF.h"

/** The help panel at the window's right edge: a read-only text box that shows the help
    text of the element under the pointer. It draws nothing itself; the box takes the
    colours the window's look-and-feel gives text editors. Message thread only.
*/
class SpotHelpComponent : public SpotHelpViewIF
{
public:
    SpotHelpComponent();

    void updateHelpView() override;

    /** Sets the box's font for the next text (15 pixels at 100 percent) and fills the panel. */
    void resized() override;

    juce::TextEditor textEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpotHelpComponent)
};
