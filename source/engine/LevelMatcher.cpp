#include "LevelMatcher.h"
#include "SupportedSampleRate.h"

// The editor shows matching as finished once the count reaches 3 s of samples at the
// current rate: a new or restored instance starts there for every rate it takes, so its
// button waits for a start.
LevelMatcher::LevelMatcher() noexcept
    : gainMatchSampleCount ((juce::uint64) (SupportedSampleRate::maximum * matchSeconds))
{
}

void LevelMatcher::start() noexcept
{
    gainMatchSampleCount = 0;
    gainMatchProcessedEnergy = 0.0;
    gainMatchBypassedEnergy = 0.0;
    started = true;
}

bool LevelMatcher::isRunning (double sampleRate, bool contiguous) const noexcept
{
    return started && (contiguous || (double) gainMatchSampleCount.get() < sampleRate * matchSeconds);
}

bool LevelMatcher::process (const float* const* processed, const float* const* bypassed, int numChannels,
                            int numSamples, double sampleRate, SandwichParameterForSerialization& settings) noexcept
{
    // A new or restored instance waits for a start, whatever the rate or mode.
    if (! started)
        return false;

    const auto target = (juce::uint64) (sampleRate * matchSeconds);
    const bool contiguous = settings.gainMatchContiguousMode;
    auto count = gainMatchSampleCount.get();

    if (count < target || contiguous)
    {
        const auto m = contiguous ? numSamples : (int) std::min ((juce::uint64) numSamples, target - count);
        double processedEnergy = 0.0, bypassedEnergy = 0.0;

        for (int i = 0; i < m; ++i)
            for (int c = 0; c < numChannels; ++c)
            {
                const auto p = processed[c][i] * processed[c][i];
                const auto b = bypassed[c][i] * bypassed[c][i];
                processedEnergy += p;
                bypassedEnergy += b;
            }

        // A NaN or Inf from the chain under test would stay in the sums for good: such
        // a block does not count, and the match goes on with the next one.
        if (! std::isfinite (processedEnergy) || ! std::isfinite (bypassedEnergy))
            return false;

        gainMatchProcessedEnergy += processedEnergy;
        gainMatchBypassedEnergy += bypassedEnergy;
        count += (juce::uint64) m;
        gainMatchSampleCount = count;
    }
    else
    {
        return false;
    }

    // Both sides need signal: a silent side would turn the ratio into 0 or infinity.
    constexpr double threshold = 1.1920929e-7;

    if (count < target || gainMatchProcessedEnergy <= threshold || gainMatchBypassedEnergy <= threshold)
        return false;

    const auto rmsBypassed = std::sqrt (gainMatchBypassedEnergy / (double) count);
    const auto rmsProcessed = std::sqrt (gainMatchProcessedEnergy / (double) count);

    if (settings.gainMatchTargetIsPost)
    {
        settings.bypassGain = 1.0f;
        settings.passGain = clampGain (rmsBypassed / rmsProcessed);
    }
    else
    {
        settings.bypassGain = clampGain (rmsProcessed / rmsBypassed);
        settings.passGain = 1.0f;
    }

    return true;
}

float LevelMatcher::clampGain (double ratio) noexcept
{
    // Written so that a NaN, which fails every comparison, gives the lowest gain.
    const auto r = (float) ratio;
    return r >= minGain ? std::min (r, maxGain) : minGain;
}
