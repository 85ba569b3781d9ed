/*
 * Reads calendar time from JUCE, in milliseconds since the Unix epoch.
 */
#include "WallClock.h"

juce::int64 WallClock::millisecondsSinceEpoch() noexcept
{
    return juce::Time::currentTimeMillis();
}
