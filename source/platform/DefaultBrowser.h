#pragma once

#include <juce_core/juce_core.h>

/** The desktop's default web browser. */
struct DefaultBrowser
{
    /** Starts "xdg-open" with the address as its single argument, without a shell, so
        nothing in the address can become a command. The opener runs detached: it is
        not a child of this process, so nothing is left behind to reap when it ends,
        however long it runs. Returns whether it was started. */
    static bool openPage (const juce::String& address);
};
