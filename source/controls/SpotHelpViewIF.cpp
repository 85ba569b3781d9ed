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
