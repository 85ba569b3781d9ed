#pragma once

#include "RelaxedAtomic.h"
#include "engine/settings/SandwichParameterForSerialization.h"

/** Matches the level of the processed and the bypassed signal: it sums their energy
    for three seconds after a start and then scales one side by the ratio of the RMS
    levels, once, or in every block in contiguous mode. Audio thread only, except the
    fields the editor polls.
*/
class LevelMatcher
{
public:
    static constexpr double matchSeconds = 3.0;
    static constexpr float minGain = 0.1f, maxGain = 3.1622777f;

    LevelMatcher() noexcept;

    /** Starts matching afresh. Nothing is matched before the first start. */
    void start() noexcept;

    /** Accumulates one block and, when due, writes bypassGain and passGain in the
        settings; returns true when it changed them. The bypassed channels are taken
        before the delay line. */
    bool process (const float* const* processed, const float* const* bypassed, int numChannels,
                  int numSamples, double sampleRate, SandwichParameterForSerialization& settings) noexcept;

    /** True from a start until the gains are set (outside contiguous mode). */
    bool isRunning (double sampleRate, bool contiguous) const noexcept;

    /** A ratio of levels as a gain: within minGain to maxGain, minGain for NaN. */
    static float clampGain (double ratio) noexcept;

    double gainMatchBypassedEnergy = 0.0;
    double gainMatchProcessedEnergy = 0.0;
    RelaxedAtomic<juce::uint64> gainMatchSampleCount;   // polled by the editor

private:
    RelaxedAtomic<bool> started { false };
};
