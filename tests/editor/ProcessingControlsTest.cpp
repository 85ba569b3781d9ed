/*
 * Drives the post editor's controls through synthetic clicks, direct setter calls and hand-driven
 * timer ticks, then checks what reaches the processor. It covers the request flags and command
 * word each action raises, and the settings written by toggles, grids, knobs and text entry. It
 * also covers level matching over a pre/post pair, the window's sizes for role, expansion, spot
 * help and zoom, and the hover help texts. Most tests open an editor from a fresh EditorRig. The
 * match-gain test builds its own ProcessorPair and an editor whose timer is stopped, so that the
 * test ticks it itself.
 */
#include "controls/GainDecibels.h"
#include "support/EditorRig.h"
#include "support/MessageLoop.h"
#include "support/ProcessorPair.h"
#include "support/SettingsFixtures.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
    // Clicks at the centre of the component's local bounds, with the left button unless other keys
    // are given.
    void clickMiddle (juce::Component& c, juce::ModifierKeys keys = juce::ModifierKeys (SyntheticMouse::left))
    {
        SyntheticMouse (c).click (c.getLocalBounds().getCentre().toFloat(), keys);
    }

    // The grid is taken as numColumns × numRows equal cells, and the click lands in the middle of
    // one of them. For example, on a 100-pixel-wide grid with 2 columns, column 1 is clicked at x
    // = 75.
    void clickCell (ContiguousTextRadioButton& grid, int col, int row)
    {
        const auto w = (float) grid.getWidth() / (float) grid.numColumns, h = (float) grid.getHeight() / (float) grid.numRows;
        SyntheticMouse (grid).click ({ ((float) col + 0.5f) * w, ((float) row + 0.5f) * h });
    }

    // A snapshot of every request flag that an editor action can raise, plus the command word the
    // rig received.
    struct Observed
    {
        bool flush, resetDelay, dump, resetGainMatch, startMeasurement, resetEstimator;
        juce::int32 word;
    };

    // Each exchange (false) reads a flag and clears it. The next read therefore starts from false,
    // and only what one action raised is seen. The command word is taken from the rig in the same
    // way.
    Observed takeRequests (EditorRig& rig)
    {
        auto& p = rig.processor;
        return { p.flushFifoRequest.exchange (false), p.resetDelayRequest.exchange (false), p.dumpRequest.exchange (false),
                 p.resetGainMatchRequest.exchange (false), p.startLatencyMeasurementRequest.exchange (false),
                 p.latencyEstimator.resetRequest.exchange (false), rig.takeCommand() };
    }
}

TEST (ProcessingControls, EachActionRaisesItsRequests)
{
    struct Case
    {
        const char* name;
        std::function<void (VarnicAudioProcessorEditor&)> act;
        Observed expected;
    };

    // Latency correction both flushes and starts a measurement, and it sends command word 0x400. A
    // left click on the debug label resets the estimator, while a right click flushes. Typed
    // latency raises the delay reset even for 0. Every other case raises exactly one flag.
    const Case cases[] = {
        { "latency correction", [] (auto& e) { clickMiddle (e.latencyCorrectionButton); },        { true,  false, false, false, true,  false, 0x400 } },
        { "match gain",         [] (auto& e) { clickMiddle (e.matchGainButton); },                { false, false, false, true,  false, false, 0 } },
        { "flush buffer",       [] (auto& e) { e.flushBufferButton.onClick(); },                  { true,  false, false, false, false, false, 0 } },
        { "dump",               [] (auto& e) { e.dumpButton.onClick(); },                         { false, false, true,  false, false, false, 0 } },
        { "debug left click",   [] (auto& e) { clickMiddle (e.debugLabel); },                     { false, false, false, false, false, true,  0 } },
        { "debug right click",  [] (auto& e) { clickMiddle (e.debugLabel, juce::ModifierKeys (SyntheticMouse::right)); },
                                                                                                   { true,  false, false, false, false, false, 0 } },
        { "typed latency",      [] (auto& e) { e.latencyLabel.setText ("L = 480", juce::sendNotificationSync); },
                                                                                                   { false, true,  false, false, false, false, 0 } },
        { "typed latency 0",    [] (auto& e) { e.latencyLabel.setText ("L = 0", juce::sendNotificationSync); },
                                                                                                   { false, true,  false, false, false, false, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh rig for each case keeps requests from an earlier case out of the next one.
        EditorRig rig (false, 4);
        auto& editor = rig.openEditor();

        c.act (editor);
        const auto seen = takeRequests (rig);

        EXPECT_EQ (seen.flush, c.expected.flush);
        EXPECT_EQ (seen.resetDelay, c.expected.resetDelay);
        EXPECT_EQ (seen.dump, c.expected.dump);
        EXPECT_EQ (seen.resetGainMatch, c.expected.resetGainMatch);
        EXPECT_EQ (seen.startMeasurement, c.expected.startMeasurement);
        EXPECT_EQ (seen.resetEstimator, c.expected.resetEstimator);
        EXPECT_EQ (seen.word, c.expected.word);
    }
}

// At every rate the plug-in takes, a new or a restored post shows level matching as
// finished: its button is enabled until a match is started. A click starts one of 3 s at
// the pair's rate, greyed while it runs, and the gains it sets bring the processed signal
// (five times the bypassed one) down to the bypassed level.
TEST (ProcessingControls, MatchGainStartsAThreeSecondMatchAtEveryRate)
{
    // Large blocks keep the block count for 3 s small at high rates. At 768 kHz, ceil (3 × 768000
    // / 4096) = 563 blocks; at 48 kHz it is 36.
    constexpr int blockSize = 4096;
    int group = 0;

    for (const double rate : { 48000.0, 384000.0, 768000.0 })
    {
        for (const bool restored : { false, true })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + (restored ? "restored" : "new"));
            // The group number advances for every rate and state, wrapping at numGroups.
            ProcessorPair pair (group++ % numGroups, rate, blockSize);
            pair.chainUnderTest = [] (juce::AudioBuffer<float>& b) { b.applyGain (5.0f); };

            if (restored)
            {
                // The restored case loads a saved post state with a pass gain of 0.5. The
                // assertion confirms the restore took effect before any match runs.
                SandwichParameterForSerialization saved;
                saved.isPre = false;
                saved.group = pair.group;
                saved.passGain = 0.5f;
                const auto document = SettingsFixtures::documentOf (saved);
                pair.post.setStateInformation (document.data(), (int) document.size());
                ASSERT_EQ (pair.post.settings.passGain.get(), 0.5f);
            }

            pair.connect();
            pair.runBlock (pair.silence());   // the connection's flush drops the block in flight

            VarnicAudioProcessorEditor editor (pair.post);
            editor.stopTimer();
            // The first tick lets the editor read the processor's state. The button must already
            // be enabled before anything is clicked.
            editor.timerCallback();
            ASSERT_TRUE (editor.matchGainButton.isEnabled());

            clickMiddle (editor.matchGainButton);
            ASSERT_TRUE (pair.post.resetGainMatchRequest.load());

            // An alternating ±0.1 square wave on every channel. After the chain's gain of 5, the
            // processed side reads 0.5 against the bypassed side's 0.1.
            juce::AudioBuffer<float> input (pair.numChannels, blockSize);

            for (int c = 0; c < pair.numChannels; ++c)
                for (int i = 0; i < blockSize; ++i)
                    input.setSample (c, i, (i % 2 == 0) ? 0.1f : -0.1f);

            // The number of blocks covering 3 s at the pair's rate. The loop runs all but the last
            // of them, and the button must stay disabled through each one.
            const auto matchBlocks = (int) std::ceil (3.0 * rate / blockSize);

            for (int block = 1; block < matchBlocks; ++block)
            {
                pair.runBlock (input);
                editor.timerCallback();
                ASSERT_FALSE (editor.matchGainButton.isEnabled()) << "block " << block;
            }

            // The pass gain is untouched until the final block: still 0.5 when restored, 1.0 when
            // new.
            EXPECT_EQ (pair.post.settings.passGain.get(), restored ? 0.5f : 1.0f);   // not yet
            pair.runBlock (input);
            editor.timerCallback();

            EXPECT_TRUE (editor.matchGainButton.isEnabled());
            // 0.2 = 1/5 cancels the chain's gain of 5. This holds from a stored 0.5 too, so the
            // match sets the gain outright rather than scaling the old one. The bypass gain stays
            // at unity.
            EXPECT_FLOAT_EQ (pair.post.settings.passGain.get(), 0.2f);
            EXPECT_EQ (pair.post.settings.bypassGain.get(), 1.0f);
            // The knob shows decibels: 20 log10 0.2 ≈ -13.98 dB.
            EXPECT_NEAR (editor.passGainSlider.getValue(), 20.0 * std::log10 (0.2), 1e-4);   // the knob follows
        }
    }
}

TEST (ProcessingControls, TogglesWriteTheirSettings)
{
    EditorRig rig (false, 4);
    auto& editor = rig.openEditor();
    auto& s = rig.processor.settings;

    // Each click on the mute button flips the setting, so two clicks return it to off.
    clickMiddle (editor.muteButton);
    EXPECT_TRUE ((bool) s.muteOut);
    clickMiddle (editor.muteButton);
    EXPECT_FALSE ((bool) s.muteOut);

    clickMiddle (editor.phaseInvertButton);
    EXPECT_TRUE ((bool) s.phaseInvert);

    // The toggle is set directly with a synchronous notification rather than clicked.
    editor.bypassIngredientsToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE ((bool) s.bypassIngredients);

    editor.groupSelector.setSelectedId (3, juce::sendNotificationSync);   // "Gr#3"
    EXPECT_EQ ((int) s.group, 2);
}

TEST (ProcessingControls, OutputChannelCellsGiveTheChannelMode)
{
    EditorRig rig (false, 4);
    auto& editor = rig.openEditor();
    auto& grid = editor.outputChannelSelector;

    // The top row holds L and R, the bottom row M and S. The mode is row × 2 + column + 1, or 0
    // when no cell is selected. The steps run in order, and each one depends on the selection left
    // by the one before.
    struct Step { int col, row, mode; };
    const Step steps[] = {
        { 0, 0, 1 },   // L
        { 1, 0, 2 },   // R: only that one is selected
        { 1, 0, 0 },   // clicking the selected cell deselects it
        { 0, 1, 3 },   // M
        { 1, 1, 4 },   // S
    };

    for (const auto& step : steps)
    {
        clickCell (grid, step.col, step.row);
        EXPECT_EQ ((int) rig.processor.settings.outChannelMode, step.mode) << step.col << "," << step.row;
    }
}

TEST (ProcessingControls, OutputChannelSelectorStartsFromTheStoredMode)
{
    // Mode 0 must leave every cell clear. Cell index i maps to column i % 2 and row i / 2, and
    // only the cell whose index plus one equals the mode is set.
    for (int mode = 0; mode <= 4; ++mode)
    {
        EditorRig rig (false, 4, 48000.0, [mode] (auto& s) { s.outChannelMode = mode; });
        auto& editor = rig.openEditor();

        for (int cell = 0; cell < 4; ++cell)
            EXPECT_EQ (editor.outputChannelSelector.getCellState (cell % 2, cell / 2), cell + 1 == mode ? 1 : 0) << mode;
    }
}

TEST (ProcessingControls, GainKnobsWriteLinearGains)
{
    EditorRig rig (false, 4);
    auto& editor = rig.openEditor();
    auto& s = rig.processor.settings;

    // Each value is typed in decibels and stored as 10^(dB/20). From the cases, both knobs clamp
    // to -20..+10 dB: 40 dB stores 3.1623, and -60 dB stores the same 0.1 as -20 dB.
    struct Case { double typed; float gain; };
    const Case cases[] = {
        { -20.0, 0.1f },
        { 0.0, 1.0f },
        { 6.0, 1.9952623f },
        { 40.0, 3.1622777f },    // beyond the range: the knob clamps to +10 dB
        { -60.0, 0.1f },
    };

    for (const auto& c : cases)
    {
        editor.bypassGainSlider.setValue (c.typed, juce::sendNotificationSync);
        editor.passGainSlider.setValue (c.typed, juce::sendNotificationSync);
        EXPECT_NEAR (s.bypassGain, c.gain, 1e-5f) << c.typed;
        EXPECT_NEAR (s.passGain, c.gain, 1e-5f) << c.typed;
    }

    // Zero decibels sits in the middle of the knob's travel.
    EXPECT_NEAR (editor.passGainSlider.valueToProportionOfLength (0.0), 0.5, 1e-9);
    // The text is formatted with one decimal place and a " dB" suffix.
    EXPECT_EQ (editor.passGainSlider.getTextFromValue (-3.0), "-3.0 dB");
}

TEST (ProcessingControls, KnobsShowDecibelsNeverNaN)
{
    struct Case { float gain; double decibels; };
    // fromGain is 20 log10 of the gain, floored at -100 dB. Zero, negative, NaN and very small
    // gains (1e-7 would be -140 dB) all show -100 dB instead of -inf or NaN.
    const Case cases[] = {
        { 1.0f, 0.0 }, { 10.0f, 20.0 }, { 0.1f, -20.0 },
        { 0.0f, -100.0 }, { -1.0f, -100.0 }, { 1.0e-7f, -100.0 },
        { std::numeric_limits<float>::quiet_NaN(), -100.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (GainDecibels::fromGain (c.gain), c.decibels, 1e-5) << c.gain;

    // -100 dB maps back to a gain of exactly 0, while -99 dB still gives 10^(-99/20) ≈ 1.122e-5.
    EXPECT_EQ (GainDecibels::toGain (-100.0), 0.0f);
    EXPECT_NEAR (GainDecibels::toGain (-99.0), 1.122e-5f, 1e-8f);
}

TEST (ProcessingControls, TypedLatencyIsRefusedUnlessAWholeNumberWithinTheDelayLine)
{
    // Starting from 120 makes it visible when a refused text leaves the latency unchanged.
    EditorRig rig (false, 4, 48000.0, [] (auto& s) { s.usedLatency = 120; });
    auto& editor = rig.openEditor();

    // Refused: the delay line keeps its latency and is not reset, the label shows it again.
    for (const char* text : { "L = 262144", "L = 4294967776", "L = 99999999999999999999",
                              "1,000", "1000.5", "-300", "480 samples", "", "L = 12ab" })
    {
        editor.latencyLabel.setText (text, juce::sendNotificationSync);
        EXPECT_EQ ((int) rig.processor.settings.usedLatency, 120) << text;
        // exchange (false) also clears the flag, so each text is judged on its own.
        EXPECT_FALSE (rig.processor.resetDelayRequest.exchange (false)) << text;
        EXPECT_EQ (editor.latencyLabel.getText(), "L = 120") << text;
    }

    // Surrounding spaces are accepted, and an accepted latency raises the delay reset.
    editor.latencyLabel.setText (" L = 480 ", juce::sendNotificationSync);
    EXPECT_EQ ((int) rig.processor.settings.usedLatency, 480);
    EXPECT_TRUE (rig.processor.resetDelayRequest.exchange (false));

    // 262143 is accepted and 262144 refused, which brackets the delay line's limit.
    editor.latencyLabel.setText ("L = 262143", juce::sendNotificationSync);
    EXPECT_EQ ((int) rig.processor.settings.usedLatency, 262143);
}

TEST (ProcessingControls, RoughOffsetIsTakenOnReturnWithinItsRange)
{
    EditorRig rig (false, 4);
    auto& editor = rig.openEditor();
    auto& offset = rig.processor.latencyEstimator.roughOffset;

    struct Case { const char* typed; int stored; const char* shown; };
    // The cases run in order. A refused value leaves the stored and shown offset at the 44099 from
    // the case before.
    const Case cases[] = {
        { "44099", 44099, "44099" },
        { "44100", 44099, "44099" },   // refused: the text returns to the current value
        { "-1",    44099, "44099" },
        { "0",     0,     "0" },
    };

    for (const auto& c : cases)
    {
        // The text is set without a change notification, so only the Return key press can make the
        // editor take it.
        editor.roughOffsetEditor.setText (c.typed, false);
        editor.roughOffsetEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        MessageLoop::runFor (5);   // the text box reports Return asynchronously
        EXPECT_EQ (offset.get(), c.stored) << c.typed;
        EXPECT_EQ (editor.roughOffsetEditor.getText(), c.shown) << c.typed;
    }
}

TEST (ProcessingControls, RoleSwitchResizesAndPublishes)
{
    // A post with analyzers shown is 900 wide.
    EditorRig rig (false, 4, 48000.0, [] (auto& s) { s.withAnalyzers = true; s.analysisMode = 1; });
    auto& editor = rig.openEditor();
    EXPECT_EQ (editor.getWidth(), 900);

    // The first cell makes this instance a pre, which shrinks the window to the compact 180 × 170.
    clickCell (editor.prePostSelector, 0, 0);
    EXPECT_TRUE ((bool) rig.processor.settings.isPre);
    EXPECT_EQ (editor.getBounds().getWidth(), 180);
    EXPECT_EQ (editor.getBounds().getHeight(), 170);
    EXPECT_EQ (rig.takeCommand(), 0);   // a pre instance publishes nothing

    clickCell (editor.prePostSelector, 1, 0);
    EXPECT_FALSE ((bool) rig.processor.settings.isPre);
    EXPECT_EQ (editor.getWidth(), 900);
    // The command word is taken right after the switch back to post.
    EXPECT_EQ (rig.takeCommand(), 0xA00);   // the current mode's record, generators restarted

    // The queued view update shows the oscilloscope of mode 1 again.
    MessageLoop::runFor (20);
    EXPECT_TRUE (editor.oscilloscope->isVisible());
}

TEST (ProcessingControls, ExpansionButtonShowsAndHidesTheViews)
{
    // Analyzers start hidden here, so the window is the narrow 180.
    EditorRig rig (false, 4, 48000.0, [] (auto& s) { s.analysisMode = 1; });
    auto& editor = rig.openEditor();
    EXPECT_EQ (editor.getWidth(), 180);

    // The expansion button toggles withAnalyzers. The width and the mode 1 oscilloscope follow it
    // in both directions.
    clickMiddle (editor.expansionButton);
    EXPECT_TRUE ((bool) rig.processor.settings.withAnalyzers);
    EXPECT_EQ (editor.getWidth(), 900);
    EXPECT_TRUE (editor.oscilloscope->isVisible());

    clickMiddle (editor.expansionButton);
    EXPECT_FALSE ((bool) rig.processor.settings.withAnalyzers);
    EXPECT_EQ (editor.getWidth(), 180);
    EXPECT_FALSE (editor.oscilloscope->isVisible());
}

TEST (ProcessingControls, HoverSendsEachControlsTextAndEmptiesItOnLeaving)
{
    EditorRig rig (false, 4);
    auto& editor = rig.openEditor();

    struct Case { const char* name; juce::Component& control; const char* text; };
    // The texts are compared character for character, including spelling and trailing spaces. Any
    // change to a help text must also change this table.
    const Case cases[] = {
        { "pre/post",      editor.prePostSelector,
          "Switch between pre and post instance type. Pre instance is placed before the plugins to be tesed. Post instance is "
          "placed after them." },
        { "group",         editor.groupSelector,
          "Pair of the pre and post instances are identifed by the group number. In case you put multiple pair of pre and post "
          "instances within a single DAW project, specify differnt group numbers for differnt pairs." },
        { "badge",         editor.connectionBadge,
          "Connection status between the pre and post instances. Confirm that the status is 'Connected' when to use Varnic plugin." },
        { "latency",       editor.latencyCorrectionButton,
          "Perform latency compensation of the plugins. When a plugin is newly added or removed, you need to redo latency "
          "compensation. Usually, this process works without issues, but depending on the effect of the plugins, estimation "
          "errors may occasionally occur. In such cases, it is recommended to enable the bypass function within the plugins to "
          "be tested (i.e., not the DAW's plugin bypass feature), perform latency compensation, and then deactivate the "
          "bypassing. You can also input the latency (in samples) manually by double clicking the L = XXX label." },
        { "match gain",    editor.matchGainButton,   // two spaces after the full stop that follows seconds
          "Perform level matching to ensure fair comparison of plugin effects. It's advisable to align the levels when "
          "comparing plugin effects. By default, level matching is done by listening the input signal for several seconds.  "
          "In 'Contiguous' mode, the input signal is continuously monitored. You can also choose whether to apply the result "
          "of level matching to the processed signal or the bypassed signal." },
        { "bypass knob",   editor.bypassGainSlider,        "This is the gain control for the bypassed signal. " },
        { "pass knob",     editor.passGainSlider,          "This is the gain control for the processed signal. " },
        { "phase",         editor.phaseInvertButton,       "Phase inversion. " },
        { "mute",          editor.muteButton,              "Mute button for the output signal. " },
        { "channel",       editor.outputChannelSelector,
          "Output channel selection. \nNo selection : Original channel\nL : Left\nR : Right\nM : Mid\nS : Side\n"
          "Note that output channel here is independent from the analysis target in analyzers(Spectrum analyzer, Osilloscope etc.)." },
        { "mode selector", editor.modeSelector,   // the pointer is over the first cell
          "Spectrum Analyzer: Analyze the spectrum of both bypassed and processed signals as well as the difference between them." },
    };

    for (const auto& c : cases)
    {
        // The pointer enters and moves just inside each control's top-left corner, then leaves to
        // negative coordinates outside it.
        SyntheticMouse mouse (c.control);
        mouse.enter ({ 2.0f, 2.0f });
        mouse.move ({ 3.0f, 3.0f });
        EXPECT_EQ (editor.spotHelpPanel.getHelpText(), c.text) << c.name;
        mouse.exit ({ -5.0f, -5.0f });
        EXPECT_EQ (editor.spotHelpPanel.getHelpText(), "") << c.name;
    }

    EXPECT_TRUE (editor.spotHelpPanel.getHelpText().isEmpty());
    EXPECT_FALSE (editor.spotHelpPanel.isVisible());   // texts arrive while the panel is hidden
}

TEST (ProcessingControls, ModeSelectorHelpFollowsTheCellUnderThePointer)
{
    EditorRig rig (false, 4, 48000.0, [] (auto& s) { s.withAnalyzers = true; });
    auto& editor = rig.openEditor();
    auto& grid = editor.modeSelector;
    SyntheticMouse mouse (grid);
    // The mode selector is taken as five equal cells across, with the pointer kept at mid-height.
    const float cellWidth = (float) grid.getWidth() / 5.0f, y = (float) grid.getHeight() / 2.0f;

    const char* texts[] = {
        "Spectrum Analyzer: Analyze the spectrum of both bypassed and processed signals as well as the difference between them.",
        "Oscilloscope: Analyze the time-versus-level waveform of bypassed and processed signals, as well as the differences between them.",
        "Frequency Response: Analyze the gain and phase changes caused by the plugins under test to understand their frequency response.",
        "Dynamics Test: Analyze the behavior of dynamic effects or non-linear effects such as compressors, limiters, saturators, or "
        "distortions.",
        "Hammerstein: Analyze the behavior of harmonic distortion caused by the nonlinearities in the plugins under test by "
        "identifying the Hammerstein model parameters.",
    };
    mouse.enter ({ 1.0f, y });

    for (int col = 0; col < 5; ++col)
    {
        // Moving across the cells without leaving must switch the help text to each cell's own
        // entry, from left to right.
        mouse.move ({ ((float) col + 0.5f) * cellWidth, y });
        EXPECT_EQ (editor.spotHelpPanel.getHelpText(), texts[col]) << col;
    }

    mouse.exit ({ -1.0f, y });
    EXPECT_EQ (editor.spotHelpPanel.getHelpText(), "");
}

TEST (ProcessingControls, SpotHelpToggleWidensTheWindowAndShowsThePanel)
{
    // At 125 %, the 900-wide window becomes 1125.
    EditorRig rig (false, 4, 48000.0, [] (auto& s) { s.withAnalyzers = true; s.scalePercent = 125; });
    auto& editor = rig.openEditor();
    EXPECT_EQ (editor.getWidth(), 1125);

    editor.spotHelpButtonToggled (true);
    // Spot help widens the unscaled width to 1110. At 125 % that is (int) 1387.5 = 1387.
    EXPECT_EQ (editor.getWidth(), (int) (1110 * 1.25f));
    EXPECT_TRUE (editor.spotHelpPanel.isVisible());
    // The panel is placed exactly where computeLayout puts the spot help area.
    EXPECT_EQ (editor.spotHelpPanel.getBounds(), editor.computeLayout().spotHelpArea);

    editor.spotHelpButtonToggled (true);   // a repeat (hover) changes nothing
    EXPECT_EQ (editor.getWidth(), (int) (1110 * 1.25f));

    editor.spotHelpButtonToggled (false);
    EXPECT_EQ (editor.getWidth(), 1125);
    EXPECT_FALSE (editor.spotHelpPanel.isVisible());
}

TEST (ProcessingControls, ZoomResizesAndKeepsTheModeView)
{
    // In mode 3 the editor shows the oscilloscope and hides the spectrum analyzer. The tick lets
    // it apply that mode before the zoom.
    EditorRig rig (false, 4, 48000.0, [] (auto& s) { s.withAnalyzers = true; s.analysisMode = 3; });
    auto& editor = rig.openEditor();
    editor.timerCallback();

    // 200 % doubles the window to 1800 × 840 and moves the analyzer to fixed scaled bounds,
    // without changing which view is visible.
    editor.setScalePercent (200);
    EXPECT_EQ ((int) rig.processor.settings.scalePercent, 200);
    EXPECT_EQ (editor.getWidth(), 1800);
    EXPECT_EQ (editor.getHeight(), 840);
    EXPECT_EQ (editor.spectrumAnalyzer->getBounds(), juce::Rectangle<int> (361, 99, 1437, 650));
    EXPECT_FALSE (editor.spectrumAnalyzer->isVisible());
    EXPECT_TRUE (editor.oscilloscope->isVisible());
}

TEST (ProcessingControls, SwitchingToPreClosesTheGeneratorPanel)
{
    EditorRig rig (false, 4);
    auto& editor = rig.openEditor();
    editor.timerCallback();
    // The generator panel is brought to the front before the switch. Closing it takes effect only
    // after the queued messages have run.
    editor.signalGeneratorEditor->showInFront();
    ASSERT_TRUE (editor.signalGeneratorEditor->isVisible());

    clickCell (editor.prePostSelector, 0, 0);
    MessageLoop::runFor (20);

    EXPECT_FALSE (editor.signalGeneratorEditor->isVisible());
}

TEST (ProcessingControls, TopBarZoomAndSpotHelpReachTheWindow)
{
    EditorRig rig (false, 4, 48000.0, [] (auto& s) { s.withAnalyzers = true; });
    auto& editor = rig.openEditor();
    auto& bar = *editor.commonBar;
    // At 100 % the bar spans the 900-wide window and is 24 high. At 150 % both scale, to 1350 ×
    // 36.
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, 900, 24));

    bar.zoomMenuItemChosen (150);
    EXPECT_EQ ((int) rig.processor.settings.scalePercent, 150);
    EXPECT_EQ (editor.getWidth(), 1350);
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, 1350, 36));
    EXPECT_EQ (bar.zoomButton.getButtonText(), "150%");

    // Toggling the bar's spot help button reaches the editor: the width becomes 1110 × 1.5 = 1665
    // and the panel is shown.
    bar.spotHelpButton->setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (editor.spotHelpShown);
    EXPECT_EQ (editor.getWidth(), (int) (1110 * 1.5f));
    EXPECT_TRUE (editor.spotHelpPanel.isVisible());
}
