#pragma once

#include <juce_core/juce_core.h>

/** What the cached update list says about one product. */
struct UpdateInfo
{
    /** Milliseconds since 1970 at which the list was fetched; 0 when it carries no time. */
    juce::int64 downloadTime = 0;
    /** The product's entry with the running major version. */
    juce::String latestVersion { "0.0.0" };
    juce::String downloadPage;
    /** The product's entry with another major version. */
    juce::String otherVersion { "0.0.0" };
    juce::String otherDownloadPage;
};
