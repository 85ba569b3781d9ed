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

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr int switches = 20;
    constexpr int msBetweenSwitches = 400;

    /** Posts a message every 2 ms; the message thread notes how late each arrives. */
    class Pinger
    {
    public:
        Pinger()
        {
            thread = std::thread ([this]
            {
                while (! stopRequested)
                {
                    (new Ping (*this))->post();
                    std::this_thread::sleep_for (std::chrono::milliseconds (2));
                }
            });
        }

        ~Pinger()   { stop(); }

        void stop()
        {
            stopRequested = true;

            if (thread.joinable())
                thread.join();

            MessageLoop::runFor (50);   // the pings still queued
        }

        void report (benchmark::State& state)
        {
            std::sort (latenessMs.begin(), latenessMs.end());
            const auto at = [&] (double fraction) { return latenessMs[(size_t) (fraction * (double) (latenessMs.size() - 1))]; };

            state.counters["median_ms"] = latenessMs.empty() ? 0.0 : at (0.5);
            state.counters["p99_ms"] = latenessMs.empty() ? 0.0 : at (0.99);
            state.counters["longest_ms"] = latenessMs.empty() ? 0.0 : latenessMs.back();
            state.counters["over_40ms"] = (double) std::count_if (latenessMs.begin(), latenessMs.end(), [] (double ms) { return ms > 40.0; });
            state.counters["pings"] = (double) latenessMs.size();
        }

    private:
        struct Ping : public juce::MessageManager::MessageBase
        {
            explicit Ping (Pinger& p) : pinger (p) {}

            void messageCallback() override
            {
                pinger.latenessMs.push_back (std::chrono::duration<double, std::milli> (Clock::now() - sentAt).count());
            }

            Pinger& pinger;
            const Clock::time_point sentAt = Clock::now();
        };

        std::atomic<bool> stopRequested { false };
        std::vector<double> latenessMs;   // message thread
        std::thread thread;
    };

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
    {
        Pinger pinger;
        MessageLoop::runFor (switches * msBetweenSwitches);
        pinger.stop();
        pinger.report (state);
    }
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

        Pinger pinger;
        Clock::duration longestSwitch {}, longestHide {};

        for (int i = 0; i < switches; ++i)
        {
            // A switch hides one view (its context detached) and shows the other; the hide
            // is timed on its own first.
            const auto toScope = i % 2 == 0;
            juce::Component* shownView = toScope ? (juce::Component*) editor->spectrumAnalyzer.get() : editor->oscilloscope.get();
            const auto switchStart = Clock::now();
            shownView->setVisible (false);
            longestHide = std::max (longestHide, Clock::now() - switchStart);
            editor->setAnalysisMode (toScope ? 1 : 0);
            longestSwitch = std::max (longestSwitch, Clock::now() - switchStart);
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
}

BENCHMARK (messageThreadWithNoWindow)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (messageThreadDuringModeSwitches)->ArgNames ({ "percent", "changingTexts" })->ArgsProduct ({ { 100, 200 }, { 0, 1 } })->Unit (benchmark::kMillisecond)->Iterations (1);
