#pragma once

#include "engine/latency/LatencyMeasurement.h"
#include "support/DelayedNoisePair.h"

/** The post instance's side of a latency measurement on its own: the estimator, the
    delay line and the processor's fields that a measurement writes, the user's
    latency 777 and rough offset 333 to begin with.
*/
struct LatencyMeasurementRig
{
    explicit LatencyMeasurementRig (double rate);

    /** Feeds numBlocks blocks of the noise pair. */
    void run (DelayedNoisePair& noise, int blockSize, int numBlocks);
    void runSeconds (DelayedNoisePair& noise, int blockSize, double seconds);

    /** Blocks until the countdown has run out, then the block that applies. */
    int blocksOfAMeasurement (int blockSize) const;

    const double sampleRate;
    RelaxedAtomic<int> usedLatency { 777 }, usedRoughLatencyOffset { 333 };
    RelaxedAtomic<int> measuredLatency { 0 }, smoothedLatency { 0 }, measurementCountdown { 0 };
    LatencyEstimator estimator;
    DelayLine<float> delayLine;
    LatencyMeasurement measurement { estimator, delayLine,
                                     { usedLatency, usedRoughLatencyOffset, measuredLatency, smoothedLatency, measurementCountdown } };
};
