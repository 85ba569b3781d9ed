#include "support/SpectrumViewRig.h"
#include "support/TestSignals.h"

#include <benchmark/benchmark.h>

#include <chrono>

// The spectrum view's drawing: one rebuild of the curves plus one paint of the whole
// view into a software image (the OpenGL context rasterises the same paths on the
// GPU), and the Hammerstein display refresh on the message thread. Each result is
// printed next to its target.

namespace
{
    double millis (std::chrono::steady_clock::duration d)
    {
        return std::chrono::duration<double, std::milli> (d).count();
    }
}

//==============================================================================
// fftOrder 15 (16384 bins per curve), Processed and Bypassed shown, at zoom 200 % and
// 100 % (the view areas 1437 x 650 and 719 x 325): at most a quarter of a 60 Hz frame.
static void spectrumRebuildAndPaint (benchmark::State& state)
{
    const auto zoom = (int) state.range (0);
    SpectrumViewRig rig (zoom);
    rig.view->setBounds (0, 0, zoom == 200 ? 1437 : 719, zoom == 200 ? 650 : 325);
    rig.processor.settings.speAnaOscilloParameter.fftOrder = 15;
    rig.view->prepareFft();
    rig.view->resetRequest = true;
    rig.waitForReset();

    const auto signal = TestSignals::whiteNoise (3 * 32768);
    rig.feed (AnalysisFrames::dualMono (signal, signal));

    juce::Image image (juce::Image::ARGB, zoom == 200 ? 1437 : 719, zoom == 200 ? 650 : 325, true);
    std::chrono::steady_clock::duration total {};

    for (auto _ : state)
    {
        rig.view->newDataAvailable = true;
        juce::Graphics g (image);
        const auto start = std::chrono::steady_clock::now();
        rig.view->paintAtScale (g, 1.0f);
        total += std::chrono::steady_clock::now() - start;
    }

    state.counters["paint_ms"] = millis (total) / (double) state.iterations();
    state.counters["target_ms"] = 1000.0 / 60.0 / 4.0;
}
BENCHMARK (spectrumRebuildAndPaint)->Arg (200)->Arg (100)->Unit (benchmark::kMillisecond);

// Switching HHFR and G redraws eight harmonics from the stored identification.
static void hammersteinDisplayRefresh (benchmark::State& state)
{
    SpectrumViewRig rig (100, analysisModeHammerstein);
    rig.processor.settings.hammersteinParameter.maxHarmonics = 8;
    rig.processor.settings.hammersteinParameter.showAsHHFR = false;
    std::chrono::steady_clock::duration total {};

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        rig.view->recomputeHammersteinDisplay();
        total += std::chrono::steady_clock::now() - start;
    }

    state.counters["refresh_ms"] = millis (total) / (double) state.iterations();
    state.counters["target_ms"] = 5.0;
}
BENCHMARK (hammersteinDisplayRefresh)->Unit (benchmark::kMillisecond);
