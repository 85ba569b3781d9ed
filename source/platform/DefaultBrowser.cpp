#include "DefaultBrowser.h"

bool DefaultBrowser::openPage (const juce::String& address)
{
    if (address.isEmpty())
        return false;

    // Not waited for: the opener hands the page to the browser and exits on its own.
    juce::ChildProcess opener;
    return opener.start (juce::StringArray { "xdg-open", address }, 0);
}
