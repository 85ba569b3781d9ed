#include "support/TestSignals.h"
#include "views/oscilloscope/OsilloscopeEngine.h"
#include "views/spectrum/SpectrumAnalyzerEngine.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <malloc.h>

#include <chrono>
#include <cmath>

// The analysis engines: spectrum throughput, the cost of one completed frame next to
// the bare FFTW transforms it needs, the sweep identification, and the memory held.
// Each result is printed next to its target.

namespace
{
    constexpr double sampleRate = 48000.0;

    struct SpectrumSetup
    {
        explicit SpectrumSetup (int order, int mode = analysisModeSpectrum)
        {
            settings.analysisMode = mode;
            settings.speAnaOscilloParameter.fftOrder = order;
            settings.speAnaOscilloParameter.chmode = 5;     // both channels: four transforms a frame
            engine = std::make_unique<SpectrumAnalyzerEngine> (settings, fifo);
            engine->setSampleRate (sampleRate);
            engine->overlapRequest = 2;
            engine->viewVisible = true;
            engine->resetRequest = true;
            engine->processFifo();
        }

        SandwichParameterForSerialization settings;
        AudioFifoBuffer fifo { 4 };
        std::unique_ptr<SpectrumAnalyzerEngine> engine;
    };

    // The slots a frame completed in: overlap 0, half 1, where the display's series
    // point after construction. The benchmark writes fresh samples there itself.
    float* publishedSlot (SpectrumAnalyzerEngine& engine, int buffer)
    {
        const auto& series = engine.series[buffer < 2 ? buffer : buffer - 2];
        return const_cast<float*> (buffer < 2 ? series.spectrumA : series.spectrumB);
    }
}

//==============================================================================
static void spectrumThroughput (benchmark::State& state)
{
    const auto order = (int) state.range (0);
    SpectrumSetup setup (order);

    constexpr int chunk = 4800;                                 // 0.1 s
    const auto input = TestSignals::whiteNoise (chunk);
    const float* channels[] = { input.data(), input.data(), input.data(), input.data() };

    for (auto _ : state)
    {
        for (int i = 0; i < 10; ++i)                            // one second of audio
        {
            state.PauseTiming();
            setup.fifo.write (channels, 4, chunk, false);
            state.ResumeTiming();
            setup.engine->processFifo();
        }
    }

    state.counters["x_realtime"] = benchmark::Counter (1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["target_x"] = 200.0;
}

//==============================================================================
static void completedFrameNextToBareTransforms (benchmark::State& state)
{
    const auto order = (int) state.range (0);
    const auto n = 1 << order;
    SpectrumSetup setup (order);
    const auto samples = TestSignals::whiteNoise (n);

    // FFTW's own real transform, out of place, once per analysed signal.
    std::vector<float> bareInput ((size_t) n);
    std::vector<std::complex<float>> bareOutput ((size_t) (n / 2 + 1));
    const auto plan = fftwf_plan_dft_r2c_1d (n, bareInput.data(), reinterpret_cast<fftwf_complex*> (bareOutput.data()), FFTW_ESTIMATE);

    // For context: JUCE's own FFTW-backed real transform, which plans without FFTW's
    // vector code and allocates on every call, so the engine does not use it.
    juce::dsp::FFT juceFft (order);
    std::vector<float> juceBuffer ((size_t) (2 * n));

    using Clock = std::chrono::steady_clock;
    Clock::duration frameTime {}, bareTime {}, juceTime {};

    for (auto _ : state)
    {
        const auto start = Clock::now();

        for (int buffer = 0; buffer < 4; ++buffer)
            std::copy (samples.begin(), samples.end(), publishedSlot (*setup.engine, buffer));

        {
            const std::lock_guard lock (setup.engine->analysisLock);
            setup.engine->processFrame (0, 1);
        }

        const auto middle = Clock::now();

        for (int buffer = 0; buffer < 4; ++buffer)
        {
            std::copy (samples.begin(), samples.end(), bareInput.begin());
            fftwf_execute (plan);
        }

        benchmark::DoNotOptimize (bareOutput.data());
        const auto end = Clock::now();

        for (int buffer = 0; buffer < 4; ++buffer)
        {
            std::copy (samples.begin(), samples.end(), juceBuffer.begin());
            juceFft.performRealOnlyForwardTransform (juceBuffer.data());
        }

        benchmark::DoNotOptimize (juceBuffer.data());
        juceTime += Clock::now() - end;
        frameTime += middle - start;
        bareTime += end - middle;
    }

    fftwf_destroy_plan (plan);

    const auto micros = [&] (Clock::duration d) { return std::chrono::duration<double, std::micro> (d).count() / (double) state.iterations(); };
    state.counters["frame_us"] = micros (frameTime);
    state.counters["bare_fftw_us"] = micros (bareTime);
    state.counters["ratio"] = micros (frameTime) / micros (bareTime);
    state.counters["juce_fft_us"] = micros (juceTime);
    state.counters["target_ratio"] = 3.0;
}

//==============================================================================
static void sweepIdentification (benchmark::State& state)
{
    SpectrumSetup setup (10, analysisModeHammerstein);
    setup.settings.hammersteinParameter.maxHarmonics = 8;
    setup.settings.hammersteinParameter.showAsHHFR = false;

    std::vector<float> sweep ((size_t) HammersteinIdentifier::sweepLength);
    const auto timeConstant = ((double) sweep.size() / sampleRate) / std::log (2000.0);

    for (size_t i = 0; i < sweep.size(); ++i)
        sweep[i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * 10.0 * timeConstant
                                     * std::exp ((double) i / sampleRate / timeConstant));

    double total = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        std::copy (sweep.begin(), sweep.end(), publishedSlot (*setup.engine, 0));
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        {
            const std::lock_guard lock (setup.engine->analysisLock);
            setup.engine->processFrame (0, 1);
        }
        total += std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }

    state.counters["identification_ms"] = total / (double) state.iterations();
    state.counters["target_ms"] = 50.0;
}

//==============================================================================
static void memoryHeldByBothEngines (benchmark::State& state)
{
    // What one spectrum analyzer and one oscilloscope hold: everything their engines
    // allocate, FFTW's plans included, as the allocator counts it.
    constexpr double mebibyte = 1024.0 * 1024.0;
    SandwichParameterForSerialization settings;
    AudioFifoBuffer spectrumFifo (4), scopeFifo (4);
    double held = 0.0;

    for (auto _ : state)
    {
        const auto before = mallinfo2();
        auto spectrum = std::make_unique<SpectrumAnalyzerEngine> (settings, spectrumFifo);
        auto scope = std::make_unique<OsilloscopeEngine> (settings, scopeFifo);
        const auto after = mallinfo2();
        held = (double) ((after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd)) / mebibyte;
        benchmark::DoNotOptimize (spectrum.get());
        benchmark::DoNotOptimize (scope.get());
    }

    // The layout as first written: eight frame buffers of eight 2^20-float slots, eight
    // power regions of 2^19 floats, the mode-4 work buffers, and the oscilloscope's sets.
    const auto written = (8.0 * 8.0 * (1 << 20) * 4.0 + 8.0 * (1 << 19) * 4.0
                          + (1 << 20) * 4.0 + 2.0 * 32768.0 * 8.0
                          + 2.0 * 2.0 * 1152000.0 * 4.0 + 2.0 * 2.0 * 384000.0 * 8.0) / mebibyte;

    state.counters["held_MiB"] = held;
    state.counters["target_MiB"] = 100.0;
    state.counters["written_layout_MiB"] = written;
}

BENCHMARK (spectrumThroughput)->DenseRange (8, 15)->Unit (benchmark::kMillisecond);
BENCHMARK (completedFrameNextToBareTransforms)->DenseRange (8, 15)->Unit (benchmark::kMicrosecond);
BENCHMARK (sweepIdentification)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (memoryHeldByBothEngines)->Unit (benchmark::kMillisecond)->Iterations (3);
