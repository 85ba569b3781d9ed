#include "SpotHelpViewIF.h"

void SpotHelpViewIF::setHelpText (const juce::String& text)
{
    // Mouse moves over one diagram hotspot deliver the same text again and again.
    if (text == helpText)
        return;

    helpText = text;
    updateHelpView();
    repaint();
}

void SpotHelpViewIF::showOnHover (SpotHelpViewIF* panel, bool entered, const juce::String& text)
{
    if (panel != nullptr)
        panel->setHelpText (entered ? text : juce::String());
}

std::function<void (bool entered)> SpotHelpViewIF::hoverCallback (SpotHelpViewIF* panel, const juce::String& text)
{
    return [panel, text] (bool entered) { showOnHover (panel, entered, text); };
}
