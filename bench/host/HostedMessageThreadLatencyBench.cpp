#include "MessageThreadPinger.h"

#include "host/HostEditorWindow.h"
#include "host/HostedPair.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"

#include <benchmark/benchmark.h>

// How late the host's message thread answers while the post window is open, with and
// without a user switching it between Spectrum and Oscilloscope 20 times, and, as the
// reference, with no window open. The
// built bundle runs in the host harness: a pre and a post on one playing track, the post's
// window embedded in a window of the host, and each switch a click of the X server's
// pointer on the mode selector, as a user makes it.

namespace
{
    constexpr int switches = 20;
    constexpr int msBetweenSwitches = 400;
    constexpr int group = 8;

    // The centres of the mode selector's Spectrum and Oscilloscope cells, along the bottom
    // of the 900 x 420 post window at 100 %; both grow with the zoom.
    const juce::Point<float> modeCellCentres[] = { { 293.0f, 397.0f }, { 416.0f, 397.0f } };

    int analysisModeOf (juce::AudioPluginInstance& post)
    {
        const auto document = juce::parseXML (HostedPlugin::getPluginState (post).toString());
        const auto* settings = document != nullptr ? document->getChildByName ("ParameterForSerialization") : nullptr;
        return settings != nullptr ? settings->getIntAttribute ("analysisMode", -1) : -1;
    }

    /** Null, with the benchmark told why, when the pair cannot play here. */
    std::unique_ptr<HostedPair> startPair (benchmark::State& state)
    {
        auto pair = std::make_unique<HostedPair> (group);

        if (! pair->host.isLoaded() || pair->pre == nullptr || pair->post == nullptr)
        {
            state.SkipWithError ("the bundle did not load: set VARNIC_BUNDLE");
            return nullptr;
        }

        if (! pair->feeder->waitForPostOutput (true, 10000))
        {
            state.SkipWithError ("the pair did not connect");
            return nullptr;
        }

        return pair;
    }
}

static void hostedMessageThreadWithNoWindow (benchmark::State& state)
{
    const auto pair = startPair (state);

    if (pair == nullptr)
        return;

    for (auto _ : state)
        MessageThreadPinger::pingFor (state, switches * msBetweenSwitches);
}

static void hostedMessageThreadWithThePostWindowOpen (benchmark::State& state)
{
    if (! DesktopWindows::allow())
    {
        state.SkipWithError ("no X display");
        return;
    }

    const auto pair = startPair (state);

    if (pair == nullptr)
        return;

    const auto percent = (int) state.range (0);
    const auto zoom = (float) percent / 100.0f;
    const auto switching = state.range (1) != 0;
    pair->restate (*pair->post, HostedPair::postState (group, 0, percent));

    for (auto _ : state)
    {
        HostEditorWindow window (*pair->post);

        if (! window.isOpen())
        {
            state.SkipWithError ("the post's editor did not open");
            return;
        }

        MessageLoop::runFor (1000);

        MessageThreadPinger pinger;

        for (int i = 0; i < switches; ++i)
        {
            const auto mode = i % 2 == 0 ? 1 : 0;

            if (switching)
            {
                window.click ((modeCellCentres[mode] * zoom).roundToInt());

                // A host reads the state now and then too; here it tells that the click switched.
                if (! MessageLoop::runUntil ([&] { return analysisModeOf (*pair->post) == mode; }, 3000))
                {
                    state.SkipWithError ("a click did not switch the mode: has the mode selector moved?");
                    return;
                }
            }

            MessageLoop::runFor (msBetweenSwitches);
        }

        pinger.stop();
        pinger.report (state);
    }

    state.counters["target_over_40ms"] = 120.0;
    state.counters["target_longest_ms"] = 120.0;
}

BENCHMARK (hostedMessageThreadWithNoWindow)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (hostedMessageThreadWithThePostWindowOpen)->ArgNames ({ "percent", "switching" })->ArgsProduct ({ { 100, 200 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond)->Iterations (1);
