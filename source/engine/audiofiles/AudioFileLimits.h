#pragma once

#include "engine/SupportedSampleRate.h"

#include <juce_core/juce_core.h>

/** How much of an outside audio file the generator takes, for the plug-in and the decoder
    program alike. */
struct AudioFileLimits
{
    /** The longest file a generator plays, in seconds. */
    static constexpr double maxLengthSeconds = 10.0;

    /** The largest file that could hold that: the longest file at the highest supported
        rate, eight channels of 64-bit samples, and room for metadata (508 MB). Nothing
        bigger is decoded, in any format, so no file can make a decoder read or count
        for long. */
    static constexpr juce::int64 maxFileBytes =
        (juce::int64) (SupportedSampleRate::maximum * maxLengthSeconds) * 8 * 8 + 16 * 1024 * 1024;
};
