#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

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

    /** Sends a control's help text to the panel when the pointer enters the control and
        an empty text when it leaves; nothing without a panel. */
    static void showOnHover (SpotHelpViewIF* panel, bool entered, const juce::String& text);

    /** The hover callback of a control with this help text (for onMouseEnterExit); the
        panel, when there is one, must outlive the control. */
    static std::function<void (bool entered)> hoverCallback (SpotHelpViewIF* panel, const juce::String& text);

protected:
    juce::String helpText;
};
