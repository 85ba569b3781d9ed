#include "MessageThreadPinger.h"

#include "editor/VarnicAudioProcessorEditor.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"
#include "support/ProcessorPair.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

// How late the message thread answers while a post window is open and the user switches
// between the oscilloscope and the spectrum, and, as the reference, with no window open.
// The editor is built in this process (its views render through real OpenGL contexts on
// the X display) with a pair playing on a thread of its own, as a host's audio thread.
// With the debug line on, the views' texts change every frame (its frame rate and queue).
// bench/host measures the same through the built bundle in the host harness; this one
// reaches what a host cannot: the views directly, and texts that change every frame.

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr int switches = 20;
    constexpr int hides = 10;
    constexpr int msBetweenSwitches = 400;

    /** A connected pair playing noise in real time on a thread of its own. */
    class PlayingPair
    {
    public:
        PlayingPair()
        {
            pair.post.settings.withAnalyzers = true;
            pair.connect();

            audio = std::thread ([this]
            {
                juce::Random random (1);
                juce::AudioBuffer<float> noise (pair.numChannels, pair.blockSize);
                const auto blockDuration = std::chrono::microseconds ((juce::int64) (1.0e6 * pair.blockSize / pair.sampleRate));
                auto next = Clock::now();

                while (! stopRequested)
                {
                    for (int c = 0; c < noise.getNumChannels(); ++c)
                        for (int i = 0; i < noise.getNumSamples(); ++i)
                            noise.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);

                    pair.runBlock (noise);
                    next += blockDuration;
                    std::this_thread::sleep_until (next);
                }
            });
        }

        ~PlayingPair()
        {
            stopRequested = true;
            audio.join();
        }

        ProcessorPair pair { 9 };

    private:
        std::atomic<bool> stopRequested { false };
        std::thread audio;
    };
}

static void messageThreadWithNoWindow (benchmark::State& state)
{
    PlayingPair playing;

    for (auto _ : state)
        MessageThreadPinger::pingFor (state, switches * msBetweenSwitches);
}

static void messageThreadDuringModeSwitches (benchmark::State& state)
{
    if (! DesktopWindows::allow())
    {
        state.SkipWithError ("no X display");
        return;
    }

    PlayingPair playing;
    const auto percent = (int) state.range (0);
    playing.pair.post.showDebugInfo = state.range (1) != 0;

    for (auto _ : state)
    {
        auto editor = std::make_unique<VarnicAudioProcessorEditor> (playing.pair.post);
        editor->setScalePercent (percent);
        editor->setAnalysisMode (0);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setTopLeftPosition (40, 40);
        editor->setVisible (true);
        MessageLoop::runFor (1000);

        MessageThreadPinger pinger;
        Clock::duration longestSwitch {};

        for (int i = 0; i < switches; ++i)
        {
            // As the mode selector switches: one view hidden (its context detached), the other shown.
            const auto switchStart = Clock::now();
            editor->setAnalysisMode (i % 2 == 0 ? 1 : 0);
            longestSwitch = std::max (longestSwitch, Clock::now() - switchStart);
            MessageLoop::runFor (msBetweenSwitches);
        }

        // A hide on its own, as when the host hides the window: it waits for one ordinary frame.
        Clock::duration longestHide {};
        auto& view = *editor->spectrumAnalyzer;

        for (int i = 0; i < hides; ++i)
        {
            const auto hideStart = Clock::now();
            view.setVisible (false);
            longestHide = std::max (longestHide, Clock::now() - hideStart);
            view.setVisible (true);
            MessageLoop::runFor (msBetweenSwitches);
        }

        pinger.stop();
        pinger.report (state);
        state.counters["longest_switch_ms"] = std::chrono::duration<double, std::milli> (longestSwitch).count();
        state.counters["longest_hide_ms"] = std::chrono::duration<double, std::milli> (longestHide).count();
        editor.reset();
        MessageLoop::runFor (100);
    }

    state.counters["target_over_40ms"] = 120.0;
    state.counters["target_longest_ms"] = 120.0;
    state.counters["target_hide_ms"] = 50.0;
}

BENCHMARK (messageThreadWithNoWindow)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (messageThreadDuringModeSwitches)->ArgNames ({ "percent", "changingTexts" })->ArgsProduct ({ { 100, 200 }, { 0, 1 } })->Unit (benchmark::kMillisecond)->Iterations (1);
