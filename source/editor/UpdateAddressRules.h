#pragma once

#include <juce_core/juce_core.h>

/** Which web addresses the update check may fetch from and hand to the browser. */
struct UpdateAddressRules
{
    /** An https address, or plain http to this machine's loopback interface. */
    static bool isAllowedListAddress (const juce::String& address);

    /** An absolute https address with a host and no blanks, quotes or control characters. */
    static bool isSafeDownloadPage (const juce::String& address);
};
