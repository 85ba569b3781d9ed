#include "engine/pairing/GroupTables.h"
#include "support/DelayedNoisePair.h"
#include "support/ProcessorPair.h"

#include <benchmark/benchmark.h>

#include <chrono>

// One connected post block of 512 stereo frames at 48 kHz while a latency measurement
// runs, as a percentage of the block's real-time duration, next to the target
// percentage. The coarse phase box-averages 2 x 4096 x 25 ring samples per block.

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double targetPercent = 1.0;

    struct MeasuringPost
    {
        MeasuringPost()
        {
            pair.connect();

            // About ten seconds of the noise burst as queued, and behind a chain of 1000 samples.
            DelayedNoisePair noise (1000);

            for (size_t start = 0; start < bypassed.size(); start += blockSize)
            {
                noise.next (blockSize);
                std::copy_n (noise.getBypassed(), blockSize, bypassed.begin() + (std::ptrdiff_t) start);
                std::copy_n (noise.getProcessed(), blockSize, processed.begin() + (std::ptrdiff_t) start);
            }

            pair.post.startLatencyMeasurementRequest.exchange (true);
        }

        void processBlock()
        {
            const float* queued[] = { bypassed.data() + position, bypassed.data() + position };
            GroupTables::getInstance().groupFifos[pair.group].write (queued, 2, blockSize, true);

            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, processed.data() + position, blockSize);

            pair.post.processBlock (block, midi);
            pair.post.spectrumFifo.read (nullptr, 4, -1);
            pair.post.scopeFifo.read (nullptr, 4, -1);
            position = (position + blockSize) % bypassed.size();
        }

        ProcessorPair pair { 0, sampleRate, blockSize };
        std::vector<float> bypassed = std::vector<float> ((size_t) (10 * sampleRate) / blockSize * blockSize);
        std::vector<float> processed = std::vector<float> (bypassed.size());
        juce::AudioBuffer<float> block { 2, blockSize };
        juce::MidiBuffer midi;
        size_t position = 0;
    };

    // Holds the countdown at one point of the measurement, so every block runs that phase.
    void runPhase (benchmark::State& state, double secondsBeforeTheEnd)
    {
        MeasuringPost post;
        const auto countdown = (int) (secondsBeforeTheEnd * sampleRate);

        // Fill the rings with two seconds of signal first.
        for (int i = 0; i < 2 * (int) sampleRate / blockSize; ++i)
        {
            post.processBlock();
            post.pair.post.measurementCountdown = countdown;
        }

        const auto start = std::chrono::steady_clock::now();

        for (auto _ : state)
        {
            post.processBlock();
            post.pair.post.measurementCountdown = countdown;
        }

        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        const auto blockSeconds = blockSize / sampleRate;
        state.counters["percentOfBlock"] = 100.0 * elapsed.count() / (double) state.iterations() / blockSeconds;
        state.counters["targetPercent"] = targetPercent;
        state.counters["decimation"] = post.pair.post.latencyEstimator.getDecimation();
    }
}

static void postBlockInCoarsePhase (benchmark::State& state) { runPhase (state, 2.0); }
static void postBlockInFinePhase (benchmark::State& state)   { runPhase (state, 0.5); }

BENCHMARK (postBlockInCoarsePhase)->Unit (benchmark::kMicrosecond);
BENCHMARK (postBlockInFinePhase)->Unit (benchmark::kMicrosecond);
