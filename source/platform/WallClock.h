#pragma once

#include <juce_core/juce_core.h>

/** Clocks: calendar time for timeouts and stamps, a fine counter for rates. */
struct WallClock
{
    /** Milliseconds since 1970-01-01 UTC. */
    static juce::int64 millisecondsSinceEpoch() noexcept;
};
