#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Where every control of the window sends its help text: on pointer enter the control's
    text, on pointer exit an empty one. Message thread only.
*/
class SpotHelpViewIF : public juce::Component
{
public:
    /** Stores and shows the text; the text already shown costs nothing. */
    virtual void setHelpText (const juce::String& text);

    /** Shows the stored text. */
    virtual void updateHelpView() = 0;

    virtual juce::String getHelpText() const   { return helpText; }

protected:
    juce::String helpText;
};
