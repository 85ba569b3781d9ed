#include "editor/AnalysisModeTable.h"
#include "engine/pairing/GroupTables.h"
#include "support/ComponentSnapshot.h"
#include "support/EditorRig.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

namespace
{
    // Gives each parameter set a frequency of its own, so a published record shows whose it is.
    void markParameterSets (SandwichParameterForSerialization& settings)
    {
        settings.withAnalyzers = true;

        for (int mode = 0; mode < numAnalysisModes; ++mode)
            settings.getModeParameters (mode).sharedParameters.generatorParameters[0].frequency = 100.0 + mode;
    }

    /** Hides the analyzer for good: ends the worker's passes that began while the view was
        shown, since such a pass runs on after the hide and takes the reset request at its end. The view is
        shown once more for the hand-over. Two overlap requests, which a shown pass takes
        at its start and which lead to no lock, prove that the pass before emptied the queue
        (nothing fills it); the pass that then takes a reset request raised with the
        analysis lock held waits in its reset until the view is hidden again. The tests
        here do not read the overlap this leaves at its maximum. */
    void hideAnalyzerForGood (SpectrumAnalyzer& view)
    {
        const auto await = [] (const auto& taken)
        {
            while (! taken())
                std::this_thread::yield();
        };

        view.resetRequest = false;
        view.setVisible (true);

        for (int pass = 0; pass < 2; ++pass)
        {
            view.overlapRequest = SpectrumAnalyzerEngine::maxOverlap + 1;
            await ([&view] { return view.overlapRequest.get() == 0; });
        }

        const std::lock_guard<std::mutex> lock (view.analysisLock);
        view.resetRequest = true;
        await ([&view] { return ! view.resetRequest.load(); });
        view.setVisible (false);
    }
}

TEST (AnalysisModeSwitch, FadeInWordAndRecordFollowTheModeTable)
{
    struct Case { int oldMode, newMode; bool fadeInRestart; juce::int32 word; };
    const Case cases[] = {
        { 0, 1, false, 0x200 },   // modes 0 and 1 share their signals
        { 1, 0, false, 0x200 },
        { 0, 2, true,  0xA00 },
        { 2, 3, true,  0xA00 },
        { 3, 4, true,  0xA00 },
        { 4, 0, true,  0xA00 },
        { 1, 3, true,  0xA00 },
        { 0, 0, false, 0xA00 },   // reselecting publishes again with a restart of the generators
        { 2, 2, false, 0xA00 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.oldMode) + " -> " + juce::String (c.newMode));
        // Without the analyzers shown, the analyzer's worker leaves its reset request for the test to see.
        EditorRig rig (false, 3, 48000.0, [&] (auto& s) { markParameterSets (s); s.withAnalyzers = false; s.analysisMode = c.oldMode; });
        auto& editor = rig.openEditor();
        editor.updateAnalysisModeView();
        ASSERT_FALSE (editor.spectrumAnalyzer->isVisible());
        hideAnalyzerForGood (*editor.spectrumAnalyzer);
        editor.spectrumAnalyzer->resetRequest = false;
        rig.processor.feedIn.restartRequest = false;

        editor.setAnalysisMode (c.newMode);

        EXPECT_EQ ((int) rig.processor.settings.analysisMode, c.newMode);
        EXPECT_EQ (rig.processor.feedIn.restartRequest.load(), c.fadeInRestart);
        EXPECT_EQ (rig.takeCommand(), c.word);
        const int set = c.newMode == 0 ? 1 : c.newMode;   // modes 0 and 1 share one set, marked last by mode 1
        EXPECT_EQ (rig.readPublishedRecord().generatorParameters[0].frequency, 100.0 + set);
        EXPECT_EQ (editor.spectrumAnalyzer->resetRequest.exchange (false), c.oldMode != c.newMode);
    }
}

TEST (AnalysisModeSwitch, ModeAppliesViewsControlsAndDiagramSwitches)
{
    struct Case { int mode; bool scope, input, output, generator, muteForced; };
    const Case cases[] = {
        { 0, false, true,  true,  true,  false },
        { 1, true,  true,  true,  true,  false },
        { 2, false, false, false, false, true },
        { 3, true,  false, false, true,  false },
        { 4, false, false, false, false, true },
    };

    for (bool withAnalyzers : { true, false })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.mode) + (withAnalyzers ? " with analyzers" : " without"));
            EditorRig rig (false, 3, 48000.0, [&] (auto& s) { s.withAnalyzers = withAnalyzers; });
            auto& editor = rig.openEditor();

            editor.setAnalysisMode (c.mode);

            EXPECT_EQ (editor.spectrumAnalyzer->isVisible(), ! c.scope && withAnalyzers);
            EXPECT_EQ (editor.oscilloscope->isVisible(), c.scope && withAnalyzers);
            EXPECT_EQ (editor.oscilloscopeControls->isVisible(), c.scope && withAnalyzers);
            EXPECT_EQ (editor.diagram.inputSwitchEnabled, c.input);
            EXPECT_EQ (editor.diagram.outputSwitchEnabled, c.output);
            EXPECT_EQ (editor.diagram.generatorBoxEnabled, c.generator);
            EXPECT_EQ (editor.muteButton.getToggleState(), c.muteForced);   // muteOut is off
            EXPECT_EQ (editor.muteButton.isEnabled(), ! c.muteForced);
            EXPECT_EQ (editor.modeSelector.getCellState (c.mode, 0), 1);
            EXPECT_FALSE ((bool) rig.processor.settings.muteOut);   // the forced state is only shown
        }
}

TEST (AnalysisModeSwitch, TheViewGoingIsHiddenBeforeTheViewComingIsShown)
{
    // Hiding a view waits for the render pass in progress; shown first, the other view
    // would make that pass the set-up of its context, and the hide would wait for it too.
    struct VisibilityLog : public juce::ComponentListener
    {
        void componentVisibilityChanged (juce::Component& c) override
        {
            (c.isVisible() ? shown : hidden).add (c.getName());
            hiddenBeforeAnyShown = hiddenBeforeAnyShown && (c.isVisible() || shown.isEmpty());
        }

        juce::StringArray shown, hidden;
        bool hiddenBeforeAnyShown = true;
    };

    const struct { int from, to; } switches[] = { { 0, 1 }, { 1, 0 }, { 3, 4 }, { 2, 3 }, { 1, 3 }, { 0, 2 } };

    for (const auto& change : switches)
    {
        SCOPED_TRACE (juce::String (change.from) + " to " + juce::String (change.to));
        EditorRig rig (false, 3, 48000.0, [] (auto& s) { s.withAnalyzers = true; });
        auto& editor = rig.openEditor();
        editor.setAnalysisMode (change.from);

        VisibilityLog log;
        const std::pair<juce::Component*, const char*> parts[] = {
            { editor.spectrumAnalyzer.get(), "spectrum" }, { editor.oscilloscope.get(), "scope" }, { editor.oscilloscopeControls.get(), "scope controls" } };

        for (auto& [part, name] : parts)
        {
            part->setName (name);
            part->addComponentListener (&log);
        }

        editor.setAnalysisMode (change.to);

        const bool toScope = change.to == 1 || change.to == 3, fromScope = change.from == 1 || change.from == 3;
        EXPECT_EQ (log.shown, toScope == fromScope ? juce::StringArray() : toScope ? juce::StringArray ("scope", "scope controls") : juce::StringArray ("spectrum"));
        EXPECT_EQ (log.hidden, toScope == fromScope ? juce::StringArray() : toScope ? juce::StringArray ("spectrum") : juce::StringArray ("scope", "scope controls"));
        EXPECT_TRUE (log.hiddenBeforeAnyShown);

        for (auto& [part, name] : parts)
            part->removeComponentListener (&log);
    }
}

TEST (AnalysisModeSwitch, SpectrumAnalyzerFramesAndLabelsEachOfItsModes)
{
    struct Case { int mode; int sync, overlap; bool window, rightAxis; float leftStart, leftEnd, rightStart, rightEnd;
                  const char* rightCaption; bool rightDrag; };
    const Case cases[] = {
        { 0, 0, 2, true,  true,  -120.0f, 0.0f,  -20.0f,  20.0f,  "Diff[dB]",   true },
        { 2, 1, 1, false, true,  -20.0f,  20.0f, -180.0f, 180.0f, "Phase[deg]", false },
        { 4, 2, 1, false, false, -100.0f, 20.0f, -180.0f, 180.0f, "Phase[deg]", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        EditorRig rig (false, 3, 48000.0, [] (auto& s) { s.withAnalyzers = true; });
        auto& editor = rig.openEditor();
        auto& view = *editor.spectrumAnalyzer;
        view.syncMode = 9;
        view.leftAxisCaption = "stale";

        editor.setAnalysisMode (c.mode);

        EXPECT_EQ (view.syncMode.get(), c.sync);
        const int overlap = view.overlapRequest.get();   // 0 once the worker has taken it
        EXPECT_TRUE (overlap == c.overlap || overlap == 0) << overlap;
        EXPECT_EQ (view.windowEnabled.get(), c.window);
        EXPECT_EQ (view.showRightAxis.get(), c.rightAxis);
        EXPECT_EQ (view.leftAxisCaption.get(), "Gain[dB]");
        EXPECT_EQ (view.rightAxisCaption.get(), c.rightCaption);
        EXPECT_TRUE (view.leftAxisDraggable.get());
        EXPECT_EQ (view.rightAxisDraggable.get(), c.rightDrag);

        const auto axes = view.getAxes();
        EXPECT_EQ (axes.y1.valueStart, c.leftStart);
        EXPECT_EQ (axes.y1.valueEnd, c.leftEnd);
        EXPECT_EQ (axes.y2.valueStart, c.rightStart);
        EXPECT_EQ (axes.y2.valueEnd, c.rightEnd);
    }
}

TEST (AnalysisModeSwitch, ModeSelectorClickSwitches)
{
    EditorRig rig (false, 3, 48000.0, [] (auto& s) { s.withAnalyzers = true; });
    auto& editor = rig.openEditor();

    // A click in the middle of the fourth cell, as a user does.
    SyntheticMouse mouse (editor.modeSelector);
    const auto cell = editor.modeSelector.getLocalBounds().toFloat();
    mouse.click ({ cell.getWidth() * 3.5f / 5.0f, cell.getCentreY() });

    EXPECT_EQ ((int) rig.processor.settings.analysisMode, 3);
    EXPECT_EQ (rig.takeCommand(), 0xA00);
    EXPECT_TRUE (editor.oscilloscope->isVisible());
}

TEST (AnalysisModeSwitch, ValuesFromAForeignStateIndexNoTable)
{
    {
        // A mode out of range is stored, but nothing is published and no view changes.
        EditorRig rig (false, 3);
        auto& editor = rig.openEditor();
        editor.setAnalysisMode (7);
        EXPECT_EQ ((int) rig.processor.settings.analysisMode, 7);
        EXPECT_EQ (rig.takeCommand(), 0);
        editor.timerCallback();
        EXPECT_EQ (rig.takeCommand(), 0);
    }
    {
        // A group out of range publishes nowhere.
        EditorRig rig (false, 3, 48000.0, [] (auto& s) { s.group = 9; });
        auto& editor = rig.openEditor();
        editor.setAnalysisMode (2);
        editor.latencyCorrectionButton.onClick();
        EXPECT_EQ ((int) rig.processor.settings.analysisMode, 2);

        for (int group = 0; group < numGroups; ++group)
            EXPECT_EQ (GroupTables::getInstance().takeCommand (group), 0) << group;
    }
}

// A mode from a foreign state has no record of its own: the window shows the first mode's,
// the one the processor plays and the panel edits, not the last mode's.
TEST (AnalysisModeSwitch, AForeignModeShowsTheFirstModesRecord)
{
    for (const int mode : { 7, -1 })
    {
        SCOPED_TRACE (mode);
        EditorRig rig (false, 3, 48000.0, [mode] (auto& s)
        {
            markParameterSets (s);

            // Only the first mode's record has its input switch on the generator.
            for (int other = 0; other < numAnalysisModes; ++other)
                s.getModeParameters (other).sharedParameters.inputSwitchToSG = false;

            s.getModeParameters (analysisModeSpectrum).sharedParameters.inputSwitchToSG = true;
            s.analysisMode = mode;
        });
        auto& first = rig.processor.settings.getModeParameters (analysisModeSpectrum).sharedParameters;
        auto& editor = rig.openEditor();
        editor.timerCallback();

        // The generator panel: each port edits and shows the first mode's record.
        for (int port = 0; port < 2; ++port)
            EXPECT_EQ (&editor.signalGeneratorEditor->getPort (port).getRecord(), &first.generatorParameters[port]) << port;

        EXPECT_EQ (editor.signalGeneratorEditor->getPort (0).getFrequencySlider().getSlider()->getValue(),
                   first.generatorParameters[0].frequency);

        // The diagram: the input switch's blade points to the generator, not to the input.
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        {
            juce::Graphics g (image);
            editor.paint (g);
        }
        const ComponentSnapshot diagram (image);
        const auto bladeAt = [&diagram] (int x, int y)
        {
            return diagram.count ({ x - 1, y - 1, 3, 3 }, [] (juce::Colour c) { return c.getRed() > 0xe0; }) > 0;
        };
        EXPECT_TRUE (bladeAt (97, 142));
        EXPECT_FALSE (bladeAt (82, 142));
    }
}

TEST (AnalysisModeSwitch, PreInstanceHasNoModeSwitching)
{
    EditorRig rig (true, 3);
    auto& editor = rig.openEditor();
    rig.processor.feedIn.restartRequest = false;

    editor.setAnalysisMode (2);
    editor.timerCallback();

    EXPECT_EQ ((int) rig.processor.settings.analysisMode, 0);
    EXPECT_FALSE (rig.processor.feedIn.restartRequest.load());
    EXPECT_EQ (rig.takeCommand(), 0);
}

TEST (AnalysisModeSwitch, FirstTimerTickPublishesTheStoredModeOnce)
{
    EditorRig rig (false, 3, 48000.0, [] (auto& s) { markParameterSets (s); s.analysisMode = 2; });
    auto& editor = rig.openEditor();
    rig.processor.feedIn.restartRequest = false;

    EXPECT_EQ (rig.takeCommand(), 0);   // construction publishes nothing

    editor.timerCallback();
    EXPECT_EQ (rig.takeCommand(), 0xA00);
    EXPECT_EQ (rig.readPublishedRecord().generatorParameters[0].frequency, 102.0);
    EXPECT_FALSE (rig.processor.feedIn.restartRequest.load());
    EXPECT_FALSE (editor.diagram.inputSwitchEnabled);

    editor.timerCallback();
    EXPECT_EQ (rig.takeCommand(), 0);
}

TEST (AnalysisModeSwitch, HeaderShowsTheItemsAndNamesOfEachMode)
{
    struct Case { int mode; bool fftSize, a, b, diff, diffPhase, peaks, config, hammerstein;
                  const char* aText; const char* diffText; const char* diffPhaseText; };
    const Case cases[] = {
        { 0, true,  true,  true,  true,  false, true,  true,  false, "Processed", "Diff", "Diff Phase" },
        { 1, true,  true,  true,  true,  false, false, false, false, "Processed", "Diff", "Diff Phase" },
        { 2, true,  false, false, true,  true,  false, false, false, "A",         "Gain", "Phase" },
        { 3, true,  true,  true,  true,  false, false, false, false, "Processed", "Diff", "Diff Phase" },
        { 4, false, false, false, false, false, false, false, true,  "A",         "Diff", "Diff Phase" },
    };

    EditorRig rig (false, 3, 48000.0, [] (auto& s) { s.withAnalyzers = true; });
    auto& editor = rig.openEditor();
    auto& header = *editor.analyzerHeader;

    // Each mode after another, so that a name left over from the previous one would show.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.mode);
            editor.setAnalysisMode (c.mode);

            EXPECT_EQ (header.fftSizeVisible, c.fftSize);
            EXPECT_EQ (header.aVisible, c.a);
            EXPECT_EQ (header.bVisible, c.b);
            EXPECT_EQ (header.diffVisible, c.diff);
            EXPECT_FALSE (header.phaseAVisible);
            EXPECT_EQ (header.diffPhaseVisible, c.diffPhase);
            EXPECT_FALSE (header.diffPowerVisible);
            EXPECT_EQ (header.peaksVisible, c.peaks);
            EXPECT_EQ (header.configButtonVisible, c.config);
            EXPECT_EQ (header.hammersteinVisible, c.hammerstein);
            EXPECT_EQ (header.aToggle.getButtonText(), c.aText);
            EXPECT_EQ (header.diffToggle.getButtonText(), c.diffText);
            EXPECT_EQ (header.diffPhaseToggle.getButtonText(), c.diffPhaseText);
            EXPECT_EQ (header.aToggle.getBounds().isEmpty(), ! c.a);   // a hidden item gets no room
        }
}

TEST (AnalysisModeSwitch, FftSizeSetsTheResponsePulsePeriodAndPublishesOnlyInThatMode)
{
    for (int mode : { 0, 2 })
    {
        SCOPED_TRACE (mode);
        EditorRig rig (false, 3, 48000.0, [mode] (auto& s) { s.analysisMode = mode; });
        auto& editor = rig.openEditor();
        editor.timerCallback();   // applies the mode, which hides the analyzer
        hideAnalyzerForGood (*editor.spectrumAnalyzer);
        rig.takeCommand();
        editor.spectrumAnalyzer->resetRequest = false;

        editor.fftOrderChanged (14);

        const auto& port1 = rig.processor.settings.getModeParameters (2).sharedParameters.generatorParameters[0];
        EXPECT_DOUBLE_EQ (port1.repeatIntervalSec, 16384.0 / 48000.0);
        EXPECT_EQ (rig.processor.settings.speAnaOscilloParameter.fftOrder.get(), 14);
        EXPECT_TRUE (editor.spectrumAnalyzer->resetRequest.load());

        if (mode == 2)
        {
            EXPECT_EQ (rig.takeCommand(), 0x200);   // the pre takes the period without restarting
            EXPECT_DOUBLE_EQ (rig.readPublishedRecord().generatorParameters[0].repeatIntervalSec, 16384.0 / 48000.0);
        }
        else
        {
            EXPECT_EQ (rig.takeCommand(), 0);
        }
    }
}
