#include "LatencyMeasurement.h"

LatencyMeasurement::LatencyMeasurement (LatencyEstimator& estimator, DelayLine<float>& line, ProcessorFields processorFields)
    : latencyEstimator (estimator), delayLine (line), fields (processorFields)
{
    prepareToPlay();
}

void LatencyMeasurement::prepareToPlay()
{
    dump.prepareToPlay (latencyEstimator.getRingCapacity());
}

void LatencyMeasurement::start (double sampleRate) noexcept
{
    latencyEstimator.prepareForMeasurement ((float) sampleRate);
    fields.measurementCountdown = (int) (sampleRate * measurementSeconds);
    roughOffsetFixed = false;
    measurementApplied = false;
    roughOffsetFound = false;
    roughOffsetBefore = fields.usedRoughLatencyOffset.get();
    samplesEstimatedInPhase = 0;
}

void LatencyMeasurement::process (const float* processed, const float* bypassed, int numSamples, double sampleRate) noexcept
{
    const auto countdown = fields.measurementCountdown.get();

    if (countdown > 0)
    {
        const auto elapsed = (juce::int64) (sampleRate * measurementSeconds - countdown);

        // Until the noise has reached both inputs the rings would only hold what came before.
        if ((double) elapsed >= sampleRate * settleSeconds)
        {
            const auto [mostFrequentLag, smoothedLag] = estimate (processed, bypassed, numSamples);
            fields.measuredLatency = mostFrequentLag;
            fields.smoothedLatency = smoothedLag;

            if ((double) elapsed >= sampleRate * coarseEndSeconds && ! roughOffsetFixed)
                fixRoughOffset (mostFrequentLag, sampleRate);
        }

        fields.measurementCountdown = countdown - numSamples;
        return;
    }

    const auto [mostFrequentLag, smoothedLag] = estimate (processed, bypassed, numSamples);
    fields.smoothedLatency = smoothedLag;

    if ((double) latencyEstimator.getAnalysedSamples() >= sampleRate)
        fields.measuredLatency = mostFrequentLag;

    if (! measurementApplied)
        apply (mostFrequentLag, sampleRate);
    else if ((double) latencyEstimator.getAnalysedSamples() > sampleRate * measurementSeconds)
        latencyEstimator.reset();
}

std::pair<int, int> LatencyMeasurement::estimate (const float* processed, const float* bypassed, int numSamples) noexcept
{
    const auto estimatedBefore = latencyEstimator.getEstimatedSamples();
    const auto result = latencyEstimator.process (processed, bypassed, numSamples);
    samplesEstimatedInPhase += latencyEstimator.getEstimatedSamples() - estimatedBefore;
    return result;
}

void LatencyMeasurement::fixRoughOffset (int coarseLag, double sampleRate) noexcept
{
    roughOffsetFixed = true;

    roughOffsetFound = (double) samplesEstimatedInPhase >= sampleRate * (coarseEndSeconds - settleSeconds) * minimumSignalShare;
    samplesEstimatedInPhase = 0;

    if (roughOffsetFound)
        fields.usedRoughLatencyOffset = coarseLag;

    // Without a coarse lag the fine search goes back to where it was before.
    latencyEstimator.restart (fields.usedRoughLatencyOffset.get());
}

void LatencyMeasurement::apply (int lag, double sampleRate) noexcept
{
    measurementApplied = true;

    const auto enoughSignal = roughOffsetFound
                           && (double) samplesEstimatedInPhase >= sampleRate * (measurementSeconds - coarseEndSeconds) * minimumSignalShare;

    if (! enoughSignal)
        return;

    // Fine estimates that scatter found no lag (a latency beyond the search, a track
    // louder than the noise). The delay line refuses a negative lag (no chain's output
    // leads its input) and one longer than it holds, like a typed one.
    const auto agreeing = (double) latencyEstimator.getEstimatesOf (lag);

    if (agreeing >= (double) latencyEstimator.getNumEstimates() * minimumAgreeingShare && delayLine.setDelay (lag))
    {
        fields.usedLatency = lag;
        return;
    }

    // Nor does the coarse lag that led there stay: the search goes back to where it was.
    fields.usedRoughLatencyOffset = roughOffsetBefore;
    latencyEstimator.restart (roughOffsetBefore);
}

bool LatencyMeasurement::captureDump() noexcept
{
    return dump.capture (latencyEstimator.getRingProcessed(), latencyEstimator.getRingBypassed(),
                         latencyEstimator.getRingLength(), latencyEstimator.getRingWritten());
}
