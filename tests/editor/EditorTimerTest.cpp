/*
 * Drives the editor's timer tick by hand against the rig's processor, so each check sees exactly
 * one tick's effect. Labels mirror latency and input level, and buttons are enabled only while no
 * measurement or unfinished matching runs. Knobs follow the gains only after the processor's
 * notice, and the oscilloscope follows valid sample rates. Further tests cover the debug-key
 * count, the connection badge and the update notice read from a cached list on the first tick.
 */
#include "editor/VarnicAudioProcessorEditor.h"
#include "platform/SpecialFolders.h"
#include "support/EditorRig.h"
#include "support/MessageLoop.h"
#include "support/UpdateListFixtures.h"

#include <gtest/gtest.h>

TEST (EditorTimer, TickMirrorsTheProcessorIntoTheControls)
{
    EditorRig rig (false, 6, 48000.0, [] (auto& s) { s.usedLatency = 123; });
    auto& editor = rig.openEditor();
    auto& p = rig.processor;
    editor.timerCallback();

    EXPECT_EQ (editor.latencyLabel.getText(), "L = 123");

    // A linear level of 0.1 reads as 20 x log10 (0.1) = -20.
    p.inputLevel = 0.1f;
    p.measurementCountdown = 100;
    // One sample short of three seconds at 48 kHz counts as matching not finished; 3 x 48000
    // exactly counts as finished.
    p.levelMatcher.gainMatchSampleCount = (juce::uint64) (3 * 48000 - 1);
    editor.timerCallback();
    EXPECT_EQ (editor.inputLevelLabel.getText(), "-20");
    EXPECT_FALSE (editor.latencyCorrectionButton.isEnabled());   // a measurement runs
    EXPECT_FALSE (editor.matchGainButton.isEnabled());           // the last matching has not finished

    p.measurementCountdown = 0;
    p.levelMatcher.gainMatchSampleCount = (juce::uint64) (3 * 48000);
    editor.timerCallback();
    EXPECT_TRUE (editor.latencyCorrectionButton.isEnabled());
    EXPECT_TRUE (editor.matchGainButton.isEnabled());

    p.settings.gainMatchContiguousMode = true;
    // Zero has no finite decibel value; the label shows -100 instead.
    p.inputLevel = 0.0f;
    editor.timerCallback();
    // Contiguous mode keeps the match button disabled even though the sample count is complete.
    EXPECT_FALSE (editor.matchGainButton.isEnabled());
    EXPECT_EQ (editor.inputLevelLabel.getText(), "-100");
}

TEST (EditorTimer, KnobsFollowLevelMatchingOnlyWhenNoticed)
{
    EditorRig rig (false, 6);
    auto& editor = rig.openEditor();
    auto& s = rig.processor.settings;
    editor.timerCallback();   // the first tick shows the mode and the controls

    s.bypassGain = 0.01f;   // -40 dB: below the knob's range
    s.passGain = 2.0f;
    editor.timerCallback();
    EXPECT_EQ (editor.passGainSlider.getValue(), 0.0);   // no notice, no change

    rig.processor.gainsChangedNotice = true;
    editor.timerCallback();
    // A gain of 2.0 shows as 20 x log10 (2), about 6.02 dB.
    EXPECT_NEAR (editor.passGainSlider.getValue(), 20.0 * std::log10 (2.0), 1e-6);
    EXPECT_EQ (editor.bypassGainSlider.getValue(), -20.0);    // shown clamped
    EXPECT_NEAR (s.bypassGain, 0.01f, 1e-9f);                  // the processor keeps its value
    // The tick consumes the notice, so later ticks leave the knobs alone until it is raised again.
    EXPECT_FALSE (rig.processor.gainsChangedNotice.load());
}

TEST (EditorTimer, LatencyMismatchBeyondOneSample)
{
    EditorRig rig (false, 6, 48000.0, [] (auto& s) { s.usedLatency = 100; });
    auto& editor = rig.openEditor();

    struct Case { int measured; bool mismatch; };
    // A mismatch is reported only when measured and used latency differ by more than one sample.
    // Against 100, the values 99 and 101 pass, while 98, 102 and 0 do not.
    for (const auto& c : { Case { 100, false }, Case { 101, false }, Case { 99, false }, Case { 102, true }, Case { 0, true }, Case { 98, true } })
    {
        rig.processor.measuredLatency = c.measured;
        editor.timerCallback();
        EXPECT_EQ (editor.latencyMismatch, c.mismatch) << c.measured;
    }
}

TEST (EditorTimer, SamplesPerColumnFollowTheRate)
{
    struct Case { double rate; int samplesPerColumn; };
    for (const auto& c : { Case { 44100.0, 90 }, Case { 48000.0, 100 }, Case { 96000.0, 200 } })
    {
        EditorRig rig (false, 6, c.rate);
        auto& editor = rig.openEditor();
        EXPECT_EQ (editor.oscilloscope->samplesPerColumn.get(), c.samplesPerColumn) << c.rate;
        EXPECT_EQ (editor.oscilloscope->sampleRate.get(), c.rate);

        // A host changing the rate: the next tick follows.
        rig.processor.setRateAndBufferSizeDetails (44100.0, 512);
        // A fresh rig opens for each rate; after the host switches to 44100, one tick must bring
        // the scope to 90 samples per column.
        editor.timerCallback();
        EXPECT_EQ (editor.oscilloscope->samplesPerColumn.get(), 90);
    }
}

TEST (EditorTimer, UnknownRateLeavesTheScopeAlone)
{
    EditorRig rig (false, 6);
    auto& editor = rig.openEditor();

    // Zero, negative, NaN and infinite rates are each ignored. The scope keeps 48000 and 100
    // samples per column, and the match button stays disabled.
    for (double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        rig.processor.setRateAndBufferSizeDetails (rate, 512);
        editor.timerCallback();
        EXPECT_EQ (editor.oscilloscope->samplesPerColumn.get(), 100) << rate;
        EXPECT_EQ (editor.oscilloscope->sampleRate.get(), 48000.0) << rate;
        EXPECT_FALSE (editor.matchGainButton.isEnabled()) << rate;
    }
}

TEST (EditorTimer, DebugKeySwitchesTheReadoutOnAtTheFifthPress)
{
    EditorRig rig (false, 6, 48000.0, [] (auto& s) { s.usedLatency = 7; });
    auto& editor = rig.openEditor();
    auto& p = rig.processor;
    p.measuredLatency = 9;
    p.smoothedLatency = 8;
    p.latencyEstimator.roughOffset = 3;

    const juce::KeyPress debugKey ('d', {}, 'd'), otherKey ('x', {}, 'x');

    EXPECT_FALSE (editor.keyPressed (otherKey, &editor));

    // Each press before the required count is consumed, with keyPressed returning true, but leaves
    // the readout off; the other key is not consumed.
    for (int press = 1; press < VarnicAudioProcessorEditor::debugKeyPressesRequired; ++press)
        EXPECT_TRUE (editor.keyPressed (debugKey, &editor));

    editor.timerCallback();
    EXPECT_FALSE ((bool) p.showDebugInfo);
    EXPECT_EQ (editor.debugLabel.getText(), "");

    EXPECT_TRUE (editor.keyPressed (debugKey, &editor));
    EXPECT_TRUE ((bool) p.showDebugInfo);
    editor.timerCallback();
    // The readout shows smoothed, measured, used and rough-offset latency as I, M, U and R, taken
    // from the values set above.
    EXPECT_EQ (editor.debugLabel.getText(), " I:8 M:9 U:7 R:3 S:1");
    EXPECT_EQ (editor.debugLabel.findColour (juce::Label::textColourId), juce::Colour (0xffff0000));   // 9 vs 7: mismatch

    p.measuredLatency = 7;
    editor.timerCallback();
    // Once measured latency equals used latency, the text turns light green.
    EXPECT_EQ (editor.debugLabel.findColour (juce::Label::textColourId), juce::Colour (0xff90ee90));

    // It stays on for the processor's life, through a reopened editor.
    rig.closeEditor();
    // The flag lives on the processor, so it is still set under a new editor, and a further key
    // press there does not switch it off.
    auto& reopened = rig.openEditor();
    reopened.keyPressed (debugKey, &reopened);
    EXPECT_TRUE ((bool) p.showDebugInfo);
}

TEST (EditorTimer, BadgeShowsTheConnectionFromRegistrationOn)
{
    EditorRig rig (false, 6);
    auto& editor = rig.openEditor();
    EXPECT_EQ (editor.connectionBadge.text, "Connected");   // told at once when it registers

    // A status of 0 shows as Idle.
    editor.connectionStatusChanged (0);
    EXPECT_EQ (editor.connectionBadge.text, "Idle");
}

TEST (EditorTimer, FirstTickAnnouncesANewerVersionFromTheCachedList)
{
    const auto folder = SpecialFolders::getSettingsFolder ("KOLM AUDIO");
    const auto cache = folder.getChildFile ("updates.xml");
    // A cached list announcing 1.3.0 and stamped with the current time is written before the
    // editor opens, so the first tick can read it.
    ASSERT_TRUE (cache.replaceWithText (UpdateListFixtures::cachedList ("1.3.0", "https://example.com/varnic",
                                                                        juce::Time::currentTimeMillis())));

    EditorRig rig (false, 6);
    auto& editor = rig.openEditor();
    // Nothing is announced before the first tick.
    EXPECT_TRUE (editor.commonBar->updateButton.getButtonText().isEmpty());

    editor.timerCallback();
    // The announcement arrives through the message loop, so the test waits for the button text
    // rather than checking right after the tick.
    MessageLoop::runUntil ([&] { return editor.commonBar->updateButton.getButtonText().isNotEmpty(); });

    EXPECT_EQ (editor.commonBar->updateButton.getButtonText(), "Update available");
    // The cache file is removed at the end so later tests start without it.
    cache.deleteFile();
}
