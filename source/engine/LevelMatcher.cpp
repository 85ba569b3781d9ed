#include "LevelMatcher.h"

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

        for (int i = 0; i < m; ++i)
            for (int c = 0; c < numChannels; ++c)
            {
                const auto p = processed[c][i] * processed[c][i];
                const auto b = bypassed[c][i] * bypassed[c][i];
                gainMatchProcessedEnergy += p;
                gainMatchBypassedEnergy += b;
            }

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
    const auto clampRatio = [] (double ratio) { const auto r = (float) ratio; return r < minGain ? minGain : std::min (r, maxGain); };

    if (settings.gainMatchTargetIsPost)
    {
        settings.bypassGain = 1.0f;
        settings.passGain = clampRatio (rmsBypassed / rmsProcessed);
    }
    else
    {
        settings.bypassGain = clampRatio (rmsProcessed / rmsBypassed);
        settings.passGain = 1.0f;
    }

    return true;
}
