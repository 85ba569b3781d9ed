#pragma once

#include "DelayLine.h"
#include "LatencyDump.h"
#include "LatencyEstimator.h"

/** Runs the post instance's latency estimator block by block and, on request, a
    4-second latency measurement: the first second is ignored while the pre
    instance's noise burst reaches both inputs, until 3 s the estimator searches the
    whole ring coarsely, then it restarts around the coarse lag, and the first block
    after 4 s applies the most frequent lag to the delay of the bypassed signal.
    Afterwards (and before any measurement) the estimator keeps tracking.

    A measurement applies nothing unless both its coarse and its fine phase gave lag
    estimates for at least half their length: silence, or plug-ins that mute the
    noise, leave the user's latency and rough offset as they were. Nor does it apply,
    or keep the rough offset of, a negative lag or one that fewer than half the fine
    estimates agree on (a latency beyond the search, a track louder than the noise).

    Audio thread, apart from the constructor and prepareToPlay.
*/
class LatencyMeasurement
{
public:
    /** The processor's fields that the audio thread writes here and the editor polls. */
    struct ProcessorFields
    {
        RelaxedAtomic<int>& usedLatency;
        RelaxedAtomic<int>& usedRoughLatencyOffset;
        RelaxedAtomic<int>& measuredLatency;
        RelaxedAtomic<int>& smoothedLatency;
        RelaxedAtomic<int>& measurementCountdown;
    };

    static constexpr double settleSeconds = 1.0;
    static constexpr double coarseEndSeconds = 3.0;
    static constexpr double measurementSeconds = 4.0;

    /** Peak of the pre instance's noise burst: 10 to the power -2.5, -50 dBFS. */
    static constexpr float noiseBurstPeak = 0.0031622776f;

    /** The share of a phase that must have given estimates for its result to count. */
    static constexpr double minimumSignalShare = 0.5;

    /** The share of the fine estimates that must agree on the lag for it to count. */
    static constexpr double minimumAgreeingShare = 0.5;

    LatencyMeasurement (LatencyEstimator&, DelayLine<float>&, ProcessorFields);
    virtual ~LatencyMeasurement() = default;

    /** Message thread, processing stopped, after the estimator's prepareToPlay. */
    void prepareToPlay();

    /** Starts a measurement at this block. */
    void start (double sampleRate) noexcept;

    /** Feeds one block: the processed signal (the post input before any gain) and the
        bypassed signal before its delay. */
    void process (const float* processed, const float* bypassed, int numSamples, double sampleRate) noexcept;

    /** Hands a copy of the estimator's rings to the dump writer; false while the
        previous dump is still waiting to be written. */
    bool captureDump() noexcept;

private:
    std::pair<int, int> estimate (const float* processed, const float* bypassed, int numSamples) noexcept;
    void fixRoughOffset (int coarseLag, double sampleRate) noexcept;
    void apply (int lag, double sampleRate) noexcept;

    LatencyEstimator& latencyEstimator;
    DelayLine<float>& delayLine;
    ProcessorFields fields;

    // Audio thread only.
    bool roughOffsetFixed = true;
    bool measurementApplied = true;
    bool roughOffsetFound = false;
    int roughOffsetBefore = 0;                 // the user's, at the start of the measurement
    juce::int64 samplesEstimatedInPhase = 0;   // that estimates stand for

    LatencyDump dump;

    JUCE_DECLARE_NON_COPYABLE (LatencyMeasurement)
};
