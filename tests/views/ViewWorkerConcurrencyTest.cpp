#include "views/oscilloscope/OsilloscopeEngine.h"
#include "views/RunnerOnThread.h"
#include "views/spectrum/SpectrumAnalyzerEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
    using Clock = std::chrono::steady_clock;

    bool eventually (const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds (10))
    {
        const auto end = Clock::now() + limit;

        while (! condition())
        {
            if (Clock::now() > end)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        return true;
    }

    // Writer side only: whether a block of frames fits into the queue now.
    bool writeFrames (AudioFifoBuffer& fifo, int count, float value = 0.25f)
    {
        const std::vector<float> samples ((size_t) count, value);
        const float* channels[] = { samples.data(), samples.data(), samples.data(), samples.data() };
        return fifo.write (channels, 4, count, false) == count;
    }
}

TEST (ViewWorkerThread, RunsItsJobOnceWithItself)
{
    RunnerOnThread runner ("SpectrumAnalyzerThread");
    std::atomic<int> calls { 0 };
    std::atomic<RunnerOnThread*> seen { nullptr };
    std::atomic<bool> release { false };

    runner.start ([&] (RunnerOnThread& thread)
    {
        seen = &thread;
        ++calls;

        while (! release)
            juce::Thread::sleep (1);
    });

    ASSERT_TRUE (eventually ([&] { return calls.load() == 1; }));

    // A second start while the thread runs neither replaces the job nor starts another.
    runner.start ([&] (RunnerOnThread&) { calls += 100; });
    release = true;
    ASSERT_TRUE (eventually ([&] { return ! runner.isThreadRunning(); }));

    EXPECT_EQ (calls.load(), 1);
    EXPECT_EQ (seen.load(), &runner);
    EXPECT_EQ (runner.getThreadName(), juce::String ("SpectrumAnalyzerThread"));
}

TEST (ViewWorkerThread, DrainsOnlyWhileTheViewIsVisibleAndStopsPromptly)
{
    for (const auto* name : { "SpectrumAnalyzerThread", "OsilloscopeThread" })
    {
        SCOPED_TRACE (name);
        SandwichParameterForSerialization settings;
        AudioFifoBuffer fifo (juce::String (name) == "SpectrumAnalyzerThread" ? spectrumFrameChannels : scopeFrameChannels);
        std::unique_ptr<SpectrumAnalyzerEngine> spectrum;
        std::unique_ptr<OsilloscopeEngine> scope;
        std::function<void (bool)> setVisible;
        std::function<void()> pass;

        if (juce::String (name) == "SpectrumAnalyzerThread")
        {
            spectrum = std::make_unique<SpectrumAnalyzerEngine> (settings, fifo);
            spectrum->resetRequest = true;
            setVisible = [&] (bool visible) { spectrum->viewVisible = visible; };
            pass = [&] { spectrum->processFifo(); };
        }
        else
        {
            settings.analysisMode = analysisModeOscilloscope;
            scope = std::make_unique<OsilloscopeEngine> (settings, fifo);
            setVisible = [&] (bool visible) { scope->viewVisible = visible; };
            pass = [&] { scope->processFifo(); };
        }

        RunnerOnThread worker (name);
        worker.start (RunnerOnThread::makePollingJob (pass));

        // Hidden: a full queue stays full, and a pending reset stays pending.
        ASSERT_TRUE (writeFrames (fifo, fifo.getCapacity() - 1));
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        EXPECT_FALSE (writeFrames (fifo, 1));

        if (spectrum != nullptr)
            EXPECT_TRUE (spectrum->resetRequest.load());

        // Shown: the worker drains the queue within a few passes.
        setVisible (true);
        EXPECT_TRUE (eventually ([&] { return writeFrames (fifo, 1000); }));

        if (spectrum != nullptr)
            EXPECT_TRUE (eventually ([&] { return ! spectrum->resetRequest.load(); }));

        // Hidden again: once the pass in progress has ended, a full queue stays full.
        setVisible (false);
        EXPECT_TRUE (eventually ([&]
        {
            while (writeFrames (fifo, 1000)) {}
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            return ! writeFrames (fifo, 1000);
        }));

        // A stop returns once the pass in progress and the 5 ms pause are over (ctest's
        // timeout stops a stop that never returns).
        worker.stop();
        EXPECT_FALSE (worker.isThreadRunning());
    }
}

TEST (ViewWorkerThread, StopWaitsForThePassInProgress)
{
    RunnerOnThread worker ("OsilloscopeThread");
    std::atomic<int> started { 0 }, finished { 0 };

    worker.start (RunnerOnThread::makePollingJob ([&]
    {
        ++started;
        juce::Thread::sleep (50);
        ++finished;
    }));

    ASSERT_TRUE (eventually ([&] { return started.load() > 0; }));
    worker.stop();
    EXPECT_EQ (started.load(), finished.load());
}

//==============================================================================
TEST (SpectrumAnalyzerEngineConcurrency, WorkerMessageAndRenderThreadsShareResultsSafely)
{
    SandwichParameterForSerialization settings;
    settings.speAnaOscilloParameter.chmode = 5;
    AudioFifoBuffer fifo (spectrumFrameChannels);
    SpectrumAnalyzerEngine engine (settings, fifo);
    engine.overlapRequest = 2;
    engine.viewVisible = true;

    RunnerOnThread worker ("SpectrumAnalyzerThread");
    worker.start (RunnerOnThread::makePollingJob ([&] { engine.processFifo(); }));

    std::atomic<bool> done { false };

    // The audio thread: a steady stream of a full-scale sine.
    std::thread audio ([&]
    {
        std::vector<float> block (256);
        int phase = 0;

        while (! done)
        {
            for (auto& s : block)
                s = (float) std::sin (0.05 * phase++);

            const float* channels[] = { block.data(), block.data(), block.data(), block.data() };
            fifo.write (channels, 4, (int) block.size(), false);
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    // The render thread: rebuilds from the published results under the lock.
    std::atomic<int> rebuilds { 0 };
    std::atomic<bool> sawNonFinite { false };

    std::thread render ([&]
    {
        while (! done)
        {
            if (engine.newDataAvailable.exchange (false))
            {
                const std::lock_guard lock (engine.analysisLock);
                const auto n = engine.getFftLength();

                for (int k = 0; k < SpectrumAnalyzerEngine::numSeries; ++k)
                    for (int j = 0; j < n / 2; ++j)
                        if (! std::isfinite (engine.series[k % 2].powerA[j]) || ! std::isfinite (engine.series[k % 2].spectrumA[2 * j]))
                            sawNonFinite = true;

                ++rebuilds;
            }

            std::this_thread::yield();
        }
    });

    // The message thread: FFT sizes, modes, resets and settings change under the worker.
    for (int round = 0; round < 40; ++round)
    {
        settings.speAnaOscilloParameter.fftOrder = 8 + round % 8;
        engine.prepareFft();
        engine.resetRequest = true;
        engine.windowEnabled = round % 3 != 0;
        engine.syncMode = round % 5 == 4 ? 1 : 0;
        engine.overlapRequest = 1 + round % 4;
        engine.setSampleRate (round % 2 == 0 ? 44100.0 : 48000.0);
        settings.speAnaOscilloParameter.chmode = 1 + round % 6;
        settings.analysisMode = round % 10 == 9 ? analysisModeHammerstein : analysisModeSpectrum;
        engine.recomputeHammersteinDisplay();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    settings.analysisMode = analysisModeSpectrum;
    engine.syncMode = 0;
    const auto before = rebuilds.load();
    EXPECT_TRUE (eventually ([&] { return rebuilds.load() > before + 3; }));

    done = true;
    audio.join();
    render.join();
    worker.stop();
    EXPECT_FALSE (sawNonFinite.load());
}

TEST (OsilloscopeEngineConcurrency, PainterAlwaysSeesAWholeSweep)
{
    // The processed channel counts frames; a whole sweep is a run of consecutive
    // numbers. In whole-sweep display the painter, holding the sweep lock, must never
    // see the front set being written.
    SandwichParameterForSerialization settings;
    auto& mode = settings.speAnaOscilloParameter.modes[analysisModeOscilloscope];
    settings.analysisMode = analysisModeOscilloscope;
    settings.speAnaOscilloParameter.chmode = 2;
    mode.scopeTriggerMode = 1;
    mode.scopeShowRangeSec = 0.01;
    mode.incrementalDisplayMode = false;

    AudioFifoBuffer fifo (4);
    OsilloscopeEngine engine (settings, fifo);
    engine.setSampleRate (48000.0);
    engine.viewVisible = true;

    RunnerOnThread worker ("OsilloscopeThread");
    worker.start (RunnerOnThread::makePollingJob ([&] { engine.processFifo(); }));

    std::atomic<bool> done { false };

    std::thread audio ([&]
    {
        std::vector<float> numbers (512), silence (512, 0.0f);
        int next = 1;

        while (! done)
        {
            for (auto& s : numbers)
                s = (float) (next++ % (1 << 22));

            // No block may be dropped: the numbers must run on without a gap.
            const float* channels[] = { numbers.data(), silence.data(), silence.data(), silence.data() };

            while (! done && fifo.write (channels, 4, 512, false) != 512)
                std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    std::atomic<int> paints { 0 }, tornSweeps { 0 };

    std::thread painter ([&]
    {
        while (! done)
        {
            {
                const std::lock_guard lock (engine.sweepLock);
                const auto front = engine.getFrontSet();
                const auto first = engine.getTraceSample (front, 0, 0);

                // Sweeps last 441 or 480 samples, give or take the shifts.
                for (int j = 1; j < 400 && first > 0.0f; ++j)
                {
                    const auto expected = std::fmod (first + (float) j, (float) (1 << 22));

                    if (engine.getTraceSample (front, 0, j) != expected)
                    {
                        ++tornSweeps;
                        break;
                    }
                }
            }

            // The ring may be read without the lock: any entry, old or new, will do.
            float sum = 0.0f;

            for (int j = 0; j < OsilloscopeEngine::ioRingLength; ++j)
                sum += engine.getIoSample (0, (engine.getIoRingIndex() + j) % OsilloscopeEngine::ioRingLength);

            juce::ignoreUnused (sum);
            ++paints;
            std::this_thread::yield();
        }
    });

    // The message thread: the panel's position arrows and the editor's rate updates.
    for (int round = 0; round < 50; ++round)
    {
        settings.speAnaOscilloParameter.horizontalShiftRequest += round % 2 == 0 ? 3 : -3;
        engine.setSampleRate (round % 2 == 0 ? 48000.0 : 44100.0);
        std::this_thread::sleep_for (std::chrono::milliseconds (4));
    }

    EXPECT_TRUE (eventually ([&] { return paints.load() > 100; }));
    done = true;
    audio.join();
    painter.join();
    worker.stop();
    EXPECT_EQ (tornSweeps.load(), 0);
}
