/*
 * Keeps the last five samples in a ring and sums, oldest first, their absolute differences from
 * the ramp, accepting near-exact matches only.
 */
#include "RefPatternMatcher.h"

#include <cmath>

bool RefPatternMatcher::matches (float sample) noexcept
{
    history[index] = sample;
    index = (index + 1) % patternLength;

    // index now points at the oldest sample.
    double distance = 0.0;

    for (int k = 0; k < patternLength; ++k)
        distance += std::abs (history[(index + k) % patternLength] - 0.01f * (float) (k + 1));

    return distance < 0.0001f;
}
