#include "MessageThreadPinger.h"

#include "host/HostEditorWindow.h"
#include "host/HostedPair.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// How late the host's message thread answers while the post window is open, with and
// without a user switching it between Spectrum and Oscilloscope 20 times, while a user
// steps its zoom through the zoom menu, and, as the reference, with no window open. The
// built bundle runs in the host harness: a pre and a post on one playing track, the post's
// window embedded in a window of the host, and each switch or step a click of the X
// server's pointer on the mode selector or the zoom menu, as a user makes it.

namespace
{
    constexpr int switches = 20;
    constexpr int msBetweenSwitches = 400;
    constexpr int group = 8;

    // The centres of the mode selector's Spectrum and Oscilloscope cells, along the bottom
    // of the 900 x 420 post window at 100 %; both grow with the zoom.
    const juce::Point<float> modeCellCentres[] = { { 293.0f, 397.0f }, { 416.0f, 397.0f } };

    // The zoom menu's items, top to bottom, and the steps a user takes through them.
    constexpr int zoomPercents[] = { 100, 125, 150, 175, 200 };
    constexpr int zoomSteps[] = { 125, 150, 175, 200, 175, 150, 125, 100 };
    constexpr int zoomRounds = 2;

    int settingOf (juce::AudioPluginInstance& post, const char* name)
    {
        const auto text = HostedPlugin::getSetting (post, name);
        return text.isNotEmpty() ? text.getIntValue() : -1;
    }

    int analysisModeOf (juce::AudioPluginInstance& post)   { return settingOf (post, "analysisMode"); }

    /** The centre of the zoom button: the top bar's right end holds the spot-help toggle
        (22 wide at 100 %) and left of it the zoom button (22 x 2.2), in a post window 900
        wide without spot help. */
    juce::Point<int> zoomButtonCentre (int percent)
    {
        const double zoom = percent / 100.0;
        const int width = (int) (900 * zoom), spotHelp = (int) (22 * zoom), button = (int) (22 * 2.2 * zoom);
        return { width - spotHelp - button / 2, (int) (24 * zoom) / 2 };
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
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

        pair->feeder->waitForPostOutput (true);   // the pair connects
        return pair;
    }

    /** As startPair, for a benchmark that opens the post's window. */
    std::unique_ptr<HostedPair> startPairWithDisplay (benchmark::State& state)
    {
        if (! DesktopWindows::allow())
        {
            state.SkipWithError ("no X display");
            return nullptr;
        }

        return startPair (state);
    }

    /** The post's window, open and settled; null, with the benchmark told why, when it did not open. */
    std::unique_ptr<HostEditorWindow> openPostWindow (benchmark::State& state, HostedPair& pair)
    {
        auto window = std::make_unique<HostEditorWindow> (*pair.post);

        if (! window->isOpen())
        {
            state.SkipWithError ("the post's editor did not open");
            return nullptr;
        }

        MessageLoop::runFor (1000);
        return window;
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
    const auto pair = startPairWithDisplay (state);

    if (pair == nullptr)
        return;

    const auto percent = (int) state.range (0);
    const auto zoom = (float) percent / 100.0f;
    const auto switching = state.range (1) != 0;
    pair->restate (*pair->post, HostedPair::postState (group, 0, percent));

    for (auto _ : state)
    {
        const auto window = openPostWindow (state, *pair);

        if (window == nullptr)
            return;

        MessageThreadPinger pinger;

        for (int i = 0; i < switches; ++i)
        {
            const auto mode = i % 2 == 0 ? 1 : 0;

            if (switching)
            {
                window->click ((modeCellCentres[mode] * zoom).roundToInt());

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

static void hostedMessageThreadDuringZoomSteps (benchmark::State& state)
{
    const auto pair = startPairWithDisplay (state);

    if (pair == nullptr)
        return;

    pair->restate (*pair->post, HostedPair::postState (group, (int) state.range (0), 100));

    for (auto _ : state)
    {
        const auto window = openPostWindow (state, *pair);

        if (window == nullptr)
            return;

        MessageThreadPinger pinger;
        std::vector<double> stepHoldsMs;
        int percent = 100, retries = 0;

        for (int round = 0; round < zoomRounds; ++round)
            for (const int next : zoomSteps)
            {
                // Now and then the menu closes without taking the choice: the user opens it
                // again (a click while it is still open only closes it).
                const auto item = (int) (std::find (std::begin (zoomPercents), std::end (zoomPercents), next) - std::begin (zoomPercents));
                size_t mark = 0;
                bool stepped = false;

                for (int attempt = 0; attempt < 4 && ! stepped; ++attempt)
                {
                    retries += attempt > 0 ? 1 : 0;
                    const auto menu = window->openMenu (zoomButtonCentre (percent));

                    if (menu.isEmpty())
                        continue;

                    // The step's hold: the latest ping from the choice until the window has settled.
                    mark = pinger.arrived();
                    window->chooseMenuItem (menu, item, (int) std::size (zoomPercents));
                    stepped = MessageLoop::runUntil ([&] { return settingOf (*pair->post, "scalePercent") == next; }, 5000);
                }

                if (! stepped)
                {
                    state.SkipWithError ("the zoom menu did not change the zoom: has the zoom button moved?");
                    return;
                }

                MessageLoop::runFor (msBetweenSwitches);
                stepHoldsMs.push_back (pinger.longestSince (mark));
                percent = next;
            }

        pinger.stop();
        pinger.report (state);
        state.counters["step_hold_median_ms"] = median (stepHoldsMs);
        state.counters["step_hold_longest_ms"] = *std::max_element (stepHoldsMs.begin(), stepHoldsMs.end());
        state.counters["menu_reopened"] = retries;
    }

    // A step may hold the host's message thread for one frame at 60 Hz.
    state.counters["target_step_hold_ms"] = 1000.0 / 60.0;
}

BENCHMARK (hostedMessageThreadWithNoWindow)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (hostedMessageThreadWithThePostWindowOpen)->ArgNames ({ "percent", "switching" })->ArgsProduct ({ { 100, 200 }, { 0, 1 } })
    ->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (hostedMessageThreadDuringZoomSteps)->ArgName ("mode")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (1);
