#include "support/ComponentSnapshot.h"
#include "support/OsilloscopeViewRig.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>

// The oscilloscope's paint of its longest range at the highest rate: a 6 s sweep at
// 192 kHz (1,152,000 samples per trace) into a 1437 x 650 software image, as
// waveforms (one min/max record per pixel column) and as envelopes. Printed beside
// the target of a quarter of a 60 Hz frame, with the longest wait for sweepLock that a
// sweep end would see while paint runs without pause. Each is painted twice: with new
// samples before every frame, which builds the curves again, and with none, which
// draws the curves the first frame built.

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr double targetMs = 1000.0 / 60.0 / 4.0;

    double millis (Clock::duration d)
    {
        return std::chrono::duration<double, std::milli> (d).count();
    }

    std::unique_ptr<OsilloscopeViewRig> makeFullSweepRig (bool envelope)
    {
        OsilloscopeViewRig::Options options;
        options.width = 1437;
        options.height = 650;
        options.sampleRate = 192000.0;
        options.rangeSec = 6.0;
        options.incremental = true;     // the sweep fills the shown set in place

        auto rig = std::make_unique<OsilloscopeViewRig> (options);
        rig->mode().scopeLongTermMode = envelope;
        rig->mode().showDiff = true;

        std::vector<float> processed ((size_t) OsilloscopeEngine::traceLength + 4096), bypassed (processed.size());
        juce::Random random (3);

        for (size_t i = 0; i < processed.size(); ++i)
        {
            bypassed[i] = 0.7f * (float) std::sin (0.031 * (double) i) + 0.1f * (random.nextFloat() - 0.5f);
            processed[i] = 0.9f * bypassed[i];
        }

        rig->feed (AnalysisFrames::dualMono (processed, bypassed));
        return rig;
    }

    void paintFullSweep (benchmark::State& state, bool envelope, bool newSamples)
    {
        auto rig = makeFullSweepRig (envelope);
        juce::Image image (juce::Image::ARGB, rig->width(), rig->height(), true);

        // A second thread takes sweepLock again and again, as the worker does at a sweep
        // end, and keeps its waits: the longest, and the mean of those that found the
        // lock held (longer than 20 us).
        std::atomic<bool> stop { false };
        double longestWaitMs = 0.0, blockedWaitsMs = 0.0;
        int blockedWaits = 0;

        std::thread contender ([&]
        {
            while (! stop)
            {
                const auto start = Clock::now();
                {
                    const std::lock_guard lock (rig->scope->getEngine().sweepLock);
                }
                const auto waitMs = millis (Clock::now() - start);
                longestWaitMs = std::max (longestWaitMs, waitMs);

                if (waitMs > 0.02)
                {
                    blockedWaitsMs += waitMs;
                    ++blockedWaits;
                }

                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

        const auto buildsBefore = rig->scope->traceBuilds.get();

        for (auto _ : state)
        {
            // As the worker announces a sweep that moved on.
            if (newSamples)
                rig->scope->getEngine().shownSetChanged = true;

            juce::Graphics g (image);
            rig->scope->paintFrame (g, 1.0f);
            benchmark::ClobberMemory();
        }

        stop = true;
        contender.join();

        // The last frame, for a person to compare before and after a change.
        if (newSamples)
            ComponentSnapshot (image).saveForReview (envelope ? "oscilloscope-bench-envelope" : "oscilloscope-bench-waveform");

        state.counters["paint_ms"] = benchmark::Counter ((double) state.iterations() / 1000.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["target_ms"] = targetMs;
        state.counters["builds_per_paint"] = (double) (rig->scope->traceBuilds.get() - buildsBefore) / (double) state.iterations();
        state.counters["sweepLock_wait_max_ms"] = longestWaitMs;
        state.counters["sweepLock_wait_mean_ms"] = blockedWaits > 0 ? blockedWaitsMs / blockedWaits : 0.0;
    }
}

static void waveformDisplayOfSixSecondsAt192k (benchmark::State& state)            { paintFullSweep (state, false, true); }
static void waveformDisplayOfSixSecondsAt192kUnchanged (benchmark::State& state)   { paintFullSweep (state, false, false); }
static void envelopeDisplayOfSixSecondsAt192k (benchmark::State& state)            { paintFullSweep (state, true, true); }
static void envelopeDisplayOfSixSecondsAt192kUnchanged (benchmark::State& state)   { paintFullSweep (state, true, false); }

BENCHMARK (waveformDisplayOfSixSecondsAt192k)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (waveformDisplayOfSixSecondsAt192kUnchanged)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (envelopeDisplayOfSixSecondsAt192k)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (envelopeDisplayOfSixSecondsAt192kUnchanged)->Unit (benchmark::kMillisecond)->UseRealTime();
