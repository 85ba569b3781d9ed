#pragma once

#include "engine/latency/LatencyMeasurement.h"

#include <juce_core/juce_core.h>

#include <vector>

/** White noise as the latency estimator's two inputs see it behind a chain of pure
    delay: the bypassed signal, and the processed signal, which is the bypassed one
    delayed by 'lag' samples (or leading it for a negative lag). Deterministic for a
    seed; blocks up to maxBlockSize come without allocating.
*/
class DelayedNoisePair
{
public:
    explicit DelayedNoisePair (int lag, int maxBlockSize = 16384, float peak = LatencyMeasurement::noiseBurstPeak,
                               juce::int64 seed = 1);

    /** A new lag; the delayed side starts from silence again. */
    void setLag (int lag);

    /** Fills the next block of both signals. */
    void next (int numSamples);

    /** The processed side goes silent from now on, as if the chain muted it. */
    void muteProcessed (bool shouldMute) { processedMuted = shouldMute; }

    /** Both sides go silent from now on, as if no noise came. */
    void muteBoth (bool shouldMute) { bothMuted = shouldMute; }

    const float* getProcessed() const noexcept { return processed.data(); }
    const float* getBypassed() const noexcept  { return bypassed.data(); }

private:
    juce::Random random;
    float peak;
    int currentLag = 0;
    bool processedMuted = false, bothMuted = false;
    DelayLine<float> delay { 1 };
    std::vector<float> processed, bypassed;
};
