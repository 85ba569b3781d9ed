/*
 * Keeps one double mean per bin, updated in place for each frame and published as floats.
 */
#include "RunningPowerMean.h"

#include <algorithm>

RunningPowerMean::RunningPowerMean (int maxBins)
    : means ((size_t) maxBins, 0.0)
{
}

void RunningPowerMean::clear() noexcept
{
    std::fill (means.begin(), means.end(), 0.0);
}

void RunningPowerMean::add (const float* bins, int numBins, juce::uint64 framesBefore, float* published) noexcept
{
    jassert (numBins <= (int) means.size());
    const auto frames = (double) framesBefore + 1.0;

    for (int j = 0; j < numBins; ++j)
    {
        const auto power = bins[2 * j] * bins[2 * j] + bins[2 * j + 1] * bins[2 * j + 1];
        auto& mean = means[(size_t) j];
        // With framesBefore 0 the divisor is 1, so the first frame overwrites any old mean. For
        // example, mean 4, power 10 and three frames give 6.
        mean += ((double) power - mean) / frames;
        published[j] = (float) mean;
    }
}
