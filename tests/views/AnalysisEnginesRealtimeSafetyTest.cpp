/*
 * Checks that spectrum and oscilloscope engine passes allocate nothing once built. Allocations are
 * counted through the address sanitizer's malloc hook, on the calling thread only. Construction
 * and the first reset pass run unwatched. Every processFifo call made while frames are fed is
 * watched, and so is a later reset. Without the sanitizer build the test only reports a skip.
 */
#include "support/AnalysisFrames.h"
#include "support/GeneratedSweep.h"
#include "views/AnalysisValues.h"
#include "views/oscilloscope/OsilloscopeEngine.h"
#include "views/spectrum/SpectrumAnalyzerEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

// The analysis workers may allocate nothing once their engines are built: every pass
// below runs with the allocator watched on the calling thread.
#if defined (__SANITIZE_ADDRESS__)

extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, size_t),
                                                          void (*) (const volatile void*));

namespace
{
    // thread_local, so allocations made by other threads during the pass are not counted.
    thread_local bool watching = false;
    // Atomic, as the hook runs on whichever thread allocates.
    std::atomic<int> allocationsWatched { 0 };

    void onAllocation (const volatile void*, size_t)
    {
        if (watching)
            ++allocationsWatched;
    }

    void onRelease (const volatile void*) {}

    // Counts the allocations the pass makes on this thread.
    int allocationsDuring (const std::function<void()>& pass)
    {
        // A function-local static, so the hooks are installed once, on the first watched pass.
        static const auto installed = __sanitizer_install_malloc_and_free_hooks (onAllocation, onRelease);
        juce::ignoreUnused (installed);

        // The count is reset for each pass, so the returned value covers this pass only.
        allocationsWatched = 0;
        watching = true;
        pass();
        watching = false;
        return allocationsWatched.load();
    }

    std::vector<float> sine (int length, double cyclesPerSample)
    {
        std::vector<float> samples ((size_t) length);

        for (int n = 0; n < length; ++n)
            samples[(size_t) n] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * cyclesPerSample * n);

        return samples;
    }
}

TEST (AnalysisEnginesRealtimeSafety, SpectrumPassesAllocateNothing)
{
    struct Case { const char* name; int mode; int sync; int overlap; bool window; int target; std::vector<float> bypassed; };

    // Eight pulses of 0.007, one every 1024 samples across 8192 samples.
    std::vector<float> pulses (8192, 0.0f);

    for (size_t i = 0; i < pulses.size(); i += 1024)
        pulses[i] = 0.007f;

    // Each case gives a mode, a sync mode, an overlap, windowing, a target channel mode, and the
    // signal fed to both channels.
    const Case cases[] = {
        { "spectrum, both channels, overlap 2, windowed", analysisModeSpectrum, syncModeFreeRun, 2, true, 5, sine (16384, 0.01) },
        { "frequency response",                           analysisModeFrequencyResponse, syncModePositiveSample, 1, false, 1, pulses },
        { "sweep identification",                         analysisModeHammerstein, syncModeReferencePattern, 1, false, 1,
                                                          GeneratedSweep::render (48000.0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SandwichParameterForSerialization settings;
        settings.analysisMode = c.mode;
        settings.speAnaOscilloParameter.chmode = c.target;
        settings.hammersteinParameter.maxHarmonics = 8;
        settings.hammersteinParameter.showAsHHFR = false;
        AudioFifoBuffer fifo (spectrumFrameChannels);
        SpectrumAnalyzerEngine engine (settings, fifo);
        engine.syncMode = c.sync;
        engine.overlapRequest = c.overlap;
        engine.windowEnabled = c.window;
        engine.viewVisible = true;
        // The first reset is taken unwatched, and the flag is then cleared so the check below only
        // sees completions from fed frames.
        engine.resetRequest = true;
        engine.processFifo();
        engine.newDataAvailable = false;

        int allocations = 0;
        AnalysisFrames::dualMono (c.bypassed, c.bypassed).feed (fifo, [&]
        {
            // Only the engine's pass is counted, not the queue writes that feed does around it.
            allocations += allocationsDuring ([&] { engine.processFifo(); });
        });

        // A reset raised after frames have run is also taken under watch, so it must allocate
        // nothing either.
        engine.resetRequest = true;
        allocations += allocationsDuring ([&] { engine.processFifo(); });

        EXPECT_TRUE (engine.newDataAvailable.load()) << "no frame completed";
        EXPECT_EQ (allocations, 0);
    }
}

TEST (AnalysisEnginesRealtimeSafety, OscilloscopePassesAllocateNothing)
{
    SandwichParameterForSerialization settings;
    settings.analysisMode = analysisModeOscilloscope;
    auto& mode = settings.speAnaOscilloParameter.modes[analysisModeOscilloscope];
    mode.scopeShowRangeSec = 0.01;
    mode.scopeTriggerMode = triggerModeEdgeUpward;
    AudioFifoBuffer fifo (4);
    OsilloscopeEngine engine (settings, fifo);
    engine.setSampleRate (48000.0);
    engine.viewVisible = true;

    int allocations = 0;
    const auto signal = sine (48000, 0.003);

    AnalysisFrames::dualMono (signal, signal).feed (fifo, [&]
    {
        // The shift request changes before every pass, so each watched pass also has a pending
        // shift to act on.
        settings.speAnaOscilloParameter.horizontalShiftRequest += 1;
        allocations += allocationsDuring ([&] { engine.processFifo(); });
    });

    const std::lock_guard lock (engine.sweepLock);
    EXPECT_EQ (engine.getFrontSet(), 0) << "the sweeps did not run";    // 143 sweeps ended
    EXPECT_EQ (allocations, 0);
}

#else

TEST (AnalysisEnginesRealtimeSafety, NeedsTheAddressSanitizerBuild)
{
    GTEST_SKIP() << "allocations are watched through the address sanitizer's allocator hooks";
}

#endif
