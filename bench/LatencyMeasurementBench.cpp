#include "engine/LatencyMeasurement.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>

// One post block of 512 frames at 48 kHz while a latency measurement runs, as a
// percentage of the block's real-time duration, next to the target percentage.

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double targetPercent = 1.0;

    struct PostSide
    {
        PostSide()
        {
            estimator.prepareToPlay (sampleRate);
            measurement.prepareToPlay();

            // Ten seconds of the noise burst, and the same delayed by the chain.
            constexpr int chainLatency = 1000, length = 10 * (int) sampleRate;
            juce::Random random (1);
            bypassed.resize (length);
            processed.assign (length, 0.0f);

            for (auto& sample : bypassed)
                sample = (random.nextFloat() - 0.5f) * 2.0f * 0.0031622776f;

            std::copy (bypassed.begin(), bypassed.end() - chainLatency, processed.begin() + chainLatency);
        }

        void processBlock()
        {
            measurement.process (processed.data() + position, bypassed.data() + position, blockSize, sampleRate);
            position = (position + blockSize) % (processed.size() - blockSize);
        }

        juce::ScopedJuceInitialiser_GUI juce;   // the dump's timer needs the message manager
        RelaxedAtomic<int> usedLatency, usedRoughLatencyOffset, measuredLatency, smoothedLatency, measurementCountdown;
        LatencyEstimator estimator;
        DelayLine<float> delayLine;
        LatencyMeasurement measurement { estimator, delayLine,
                                         { usedLatency, usedRoughLatencyOffset, measuredLatency, smoothedLatency, measurementCountdown } };
        std::vector<float> processed, bypassed;
        size_t position = 0;
    };

    // Keeps the countdown at a point of the measurement, so every block runs that phase.
    void runPhase (benchmark::State& state, double secondsBeforeTheEnd)
    {
        PostSide post;
        post.measurement.start (sampleRate);
        const auto countdown = (int) (secondsBeforeTheEnd * sampleRate);

        // Fill the rings with two seconds of signal first.
        for (int i = 0; i < 2 * (int) sampleRate / blockSize; ++i)
        {
            post.measurementCountdown = countdown;
            post.processBlock();
        }

        const auto start = std::chrono::steady_clock::now();

        for (auto _ : state)
        {
            post.measurementCountdown = countdown;
            post.processBlock();
        }

        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        const auto blockSeconds = blockSize / sampleRate;
        state.counters["percentOfBlock"] = 100.0 * elapsed.count() / (double) state.iterations() / blockSeconds;
        state.counters["targetPercent"] = targetPercent;
        state.counters["decimation"] = post.estimator.getDecimation();
    }
}

static void postBlockInCoarsePhase (benchmark::State& state) { runPhase (state, 2.0); }
static void postBlockInFinePhase (benchmark::State& state)   { runPhase (state, 0.5); }

BENCHMARK (postBlockInCoarsePhase)->Unit (benchmark::kMicrosecond);
BENCHMARK (postBlockInFinePhase)->Unit (benchmark::kMicrosecond);
