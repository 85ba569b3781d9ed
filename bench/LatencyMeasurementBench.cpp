#include "engine/pairing/GroupTables.h"
#include "support/DelayedNoisePair.h"
#include "support/ProcessorPair.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

// One connected post block of 512 stereo frames while a latency measurement runs, at
// the rate in kHz given as the argument, as a percentage of the block's real-time
// duration, next to the target percentage: by the clock, and by the time the thread
// ran (which a busy machine does not inflate). The coarse phase decimates the rings by
// 25 at 48 kHz and by 376 at 768 kHz. The block that starts a measurement, or takes a
// request to prepare the estimator again, prepares it on the audio thread too.

namespace
{
    constexpr int blockSize = 512;
    constexpr double targetPercent = 10.0;

    struct MeasuringPost
    {
        explicit MeasuringPost (double rate) : sampleRate (rate)
        {
            pair.connect();

            // Three seconds of the noise burst as queued, and behind a chain of 1000 samples.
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

        const double sampleRate;
        ProcessorPair pair { 0, sampleRate, blockSize };
        std::vector<float> bypassed = std::vector<float> ((size_t) (3 * sampleRate) / blockSize * blockSize);
        std::vector<float> processed = std::vector<float> (bypassed.size());
        juce::AudioBuffer<float> block { 2, blockSize };
        juce::MidiBuffer midi;
        size_t position = 0;
    };

    double threadSeconds()
    {
        std::timespec time {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
        return (double) time.tv_sec + 1.0e-9 * (double) time.tv_nsec;
    }

    // Holds the countdown at one point of the measurement, so every block runs that phase;
    // 'raise' is called before each block.
    void runPhase (benchmark::State& state, double secondsBeforeTheEnd, void (*raise) (VarnicAudioProcessor&) = nullptr)
    {
        const auto sampleRate = 1000.0 * (double) state.range (0);
        MeasuringPost post (sampleRate);
        const auto countdown = (int) (secondsBeforeTheEnd * sampleRate);

        // Fill the rings with two seconds of signal first.
        for (int i = 0; i < 2 * (int) sampleRate / blockSize; ++i)
        {
            post.processBlock();
            post.pair.post.measurementCountdown = countdown;
        }

        const auto start = std::chrono::steady_clock::now();
        const auto threadStart = threadSeconds();

        for (auto _ : state)
        {
            if (raise != nullptr)
                raise (post.pair.post);

            post.processBlock();
            post.pair.post.measurementCountdown = countdown;
        }

        const auto threadElapsed = threadSeconds() - threadStart;
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        const auto blockSeconds = blockSize / sampleRate;
        state.counters["percentOfBlock"] = 100.0 * elapsed.count() / (double) state.iterations() / blockSeconds;
        state.counters["threadPercentOfBlock"] = 100.0 * threadElapsed / (double) state.iterations() / blockSeconds;
        state.counters["targetPercent"] = targetPercent;
        state.counters["decimation"] = post.pair.post.latencyEstimator.getDecimation();
    }
}

static void postBlockInCoarsePhase (benchmark::State& state) { runPhase (state, 2.0); }
static void postBlockInFinePhase (benchmark::State& state)   { runPhase (state, 0.5); }

static void postBlockStartingAMeasurement (benchmark::State& state)
{
    runPhase (state, 2.0, [] (VarnicAudioProcessor& post) { post.startLatencyMeasurementRequest.exchange (true); });
}

static void postBlockPreparingTheEstimator (benchmark::State& state)
{
    runPhase (state, 2.0, [] (VarnicAudioProcessor& post) { post.latencyEstimator.requestPrepare(); });
}

BENCHMARK (postBlockInCoarsePhase)->Unit (benchmark::kMicrosecond)->ArgName ("kHz")->Arg (48)->Arg (192)->Arg (384)->Arg (768);
BENCHMARK (postBlockInFinePhase)->Unit (benchmark::kMicrosecond)->ArgName ("kHz")->Arg (48)->Arg (192)->Arg (384)->Arg (768);
BENCHMARK (postBlockStartingAMeasurement)->Unit (benchmark::kMicrosecond)->ArgName ("kHz")->Arg (48)->Arg (192)->Arg (384)->Arg (768);
BENCHMARK (postBlockPreparingTheEstimator)->Unit (benchmark::kMicrosecond)->ArgName ("kHz")->Arg (48)->Arg (192)->Arg (384)->Arg (768);
