#include "editor/VarnicAudioProcessorEditor.h"
#include "support/ProcessorPair.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

// Each result is printed next to its target.

namespace
{
    void setUpPost (VarnicAudioProcessor& processor)
    {
        processor.settings.isPre = false;
        processor.settings.group = 7;
        processor.settings.withAnalyzers = true;
        ProcessorPair::setLayout (processor, 2, 48000.0, 512);
    }
}

static void openingPostEditor (benchmark::State& state)
{
    // From construction to the first painted frame of the whole window, as the host's
    // first paint would draw it (the views' software paint stands in for OpenGL's).
    VarnicAudioProcessor processor;
    setUpPost (processor);

    for (auto _ : state)
    {
        auto editor = std::make_unique<VarnicAudioProcessorEditor> (processor);
        auto frame = editor->createComponentSnapshot (editor->getLocalBounds());
        benchmark::DoNotOptimize (frame.getPixelAt (0, 0));

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }

    state.counters["target_ms"] = 150.0;
}

static void memoryOfOpenPostEditor (benchmark::State& state)
{
    // Everything an open post window holds beyond its processor: controls, the four
    // views with their engines and buffers, the first frame's caches.
    constexpr double mebibyte = 1024.0 * 1024.0;
    VarnicAudioProcessor processor;
    setUpPost (processor);
    double held = 0.0;

    for (auto _ : state)
    {
        const auto before = mallinfo2();
        auto editor = std::make_unique<VarnicAudioProcessorEditor> (processor);
        auto frame = editor->createComponentSnapshot (editor->getLocalBounds());
        const auto after = mallinfo2();
        held = (double) ((after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd)) / mebibyte;
        benchmark::DoNotOptimize (frame.getPixelAt (0, 0));
    }

    state.counters["held_MiB"] = held;
    state.counters["target_MiB"] = 100.0;
}

BENCHMARK (openingPostEditor)->Unit (benchmark::kMillisecond)->Iterations (10);
BENCHMARK (memoryOfOpenPostEditor)->Unit (benchmark::kMillisecond)->Iterations (3);
