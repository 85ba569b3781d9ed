/*
 * Supports tests that save and load settings. One helper gives every saved field a distinct value,
 * and a second checks, field by field with gtest expectations, that a loaded copy equals the
 * changed one. A third checks the ranges a loaded state must keep. Two more produce a processor's
 * saved state and an XML document of the settings under a Varnic root.
 */
#include "SettingsFixtures.h"

#include "engine/LevelMatcher.h"

#include <gtest/gtest.h>

void SettingsFixtures::changeEverySavedField (SandwichParameterForSerialization& s)
{
    // Every saved field gets an explicit value, so a round trip that drops or mixes up a field
    // shows as a mismatch in expectSameSavedFields.
    s.isPre = false;
    s.group = 5;
    s.withAnalyzers = true;
    s.bypassGain = 0.25f;
    s.passGain = 3.0f;
    s.muteOut = true;
    s.outMixMode = 3;
    s.outChannelMode = 4;
    s.analysisMode = 3;
    s.usedLatency = 1234;
    s.usedRoughLatencyOffset = 777;
    s.gainMatchContiguousMode = true;
    s.gainMatchTargetIsPost = false;
    s.overallbypassed = true;
    s.bypassIngredients = true;
    // Scale 175 is a multiple of 25 within 100..200, and fftOrder 13 lies within 8..15, so both
    // pass expectValid's checks.
    s.scalePercent = 175;

    auto& v = s.speAnaOscilloParameter;
    v.chmode = 4;
    v.fftOrder = 13;

    for (int m = 0; m < numAnalysisModes; ++m)
    {
        auto& p = v.modes[m];
        // Odd and even modes get opposite flags, and several values include m: mode 0 gets a range
        // of 0.0625 s and mode 1 gets 0.125 s, so a load that swaps two modes' records fails.
        const bool odd = (m % 2) == 1;
        p.showA = odd; p.showB = ! odd; p.showAPhase = ! odd; p.showBPhase = odd;
        p.showDiff = odd; p.showPhaseDiff = ! odd; p.showPeak = true;
        p.yaxisA = 2; p.yaxisB = 2 + m; p.phaseAxis = 1; p.diffAxis = 3;
        // Values such as -90.5 + m, 0.0625 steps, 0.125, -0.375 and 0.0078125 are exact in binary,
        // so the exact EXPECT_EQ checks do not hinge on rounding of these.
        p.y1rangeStart = -90.5f + (float) m; p.y1rangeEnd = 12.25f;
        p.y2rangeStart = -180.0f; p.y2rangeEnd = 180.0f;
        p.spaAvgDeclRate = -7.5f; p.spaSlope = 3.0f; p.spaNumMarker = 9; p.spaHighlightEdge = false;
        p.spaAvgMode = 4; p.scopeShowRangeSec = 0.0625 * (m + 1); p.showIOview = ! odd;
        p.incrementalDisplayMode = odd; p.scopeYoffset1 = 0.125f; p.scopeYoffset2 = -0.375f;
        p.scopeYexg1 = 2.5f; p.scopeYexg2 = 0.5f; p.scopeTriggerMode = 3;
        p.scopeEdgeTriggerThreshold = 0.0078125f; p.ioViewScale = 1.5f; p.scopeLongTermMode = ! odd;
    }

    // The three mode sets and hammersteinParameter share one type, so one loop fills the shared
    // parameters of all four; even indices switch input to SG.
    SandwichParameterForSpecicAnalysisMode* sets[] = { &s.modeParameterSets[0], &s.modeParameterSets[1],
                                                        &s.modeParameterSets[2], &s.hammersteinParameter };
    for (int i = 0; i < 4; ++i)
    {
        auto& shared = sets[i]->sharedParameters;
        shared.inputSwitchToSG = (i % 2) == 0;

        for (int port = 0; port < 2; ++port)
        {
            auto& g = shared.generatorParameters[port];
            g.sgType = port == 0 ? 30 : 11;
            // Frequency includes set and port: set 2, port 1 gets 440 + 20 + 1 = 461 Hz. The
            // inexact level and repeat interval must come back as equal doubles.
            g.frequency = 440.0 + i * 10 + port;
            g.level = 0.123456789 + i;
            g.burstOn1PeriodSec = 1.5;
            g.burstOn2PeriodSec = 0.75;
            g.burstOffPeriodSec = 3.25;
            g.repeatIntervalSec = 1e-6 * (i + 1);
            // Non-ASCII characters, a space and an index of 0..7 from i * 2 + port make eight
            // distinct names whose UTF-8 bytes must survive the round trip.
            g.setFilename (juce::String::fromUTF8 ("/tmp/Klänge/テスト ") + juce::String (i * 2 + port) + ".wav");
        }
    }

    // Set after the loop, which touched only hammersteinParameter's shared parameters.
    s.hammersteinParameter.maxHarmonics = 7;
    s.hammersteinParameter.showAsHHFR = false;
}

void SettingsFixtures::expectSameSavedFields (const SandwichParameterForSerialization& e,
                                              const SandwichParameterForSerialization& a)
{
// Compares one field and appends its spelled-out expression to the failure message, so a mismatch
// names the field; it is undefined again at the end.
#define VARNIC_EXPECT_FIELD(field) EXPECT_EQ (e.field, a.field) << #field
    VARNIC_EXPECT_FIELD (isPre.get());
    VARNIC_EXPECT_FIELD (group.get());
    VARNIC_EXPECT_FIELD (withAnalyzers.get());
    VARNIC_EXPECT_FIELD (bypassGain.get());
    VARNIC_EXPECT_FIELD (passGain.get());
    VARNIC_EXPECT_FIELD (muteOut.get());
    VARNIC_EXPECT_FIELD (outMixMode.get());
    VARNIC_EXPECT_FIELD (outChannelMode.get());
    VARNIC_EXPECT_FIELD (analysisMode.get());
    VARNIC_EXPECT_FIELD (usedLatency.get());
    VARNIC_EXPECT_FIELD (usedRoughLatencyOffset.get());
    VARNIC_EXPECT_FIELD (gainMatchContiguousMode.get());
    VARNIC_EXPECT_FIELD (gainMatchTargetIsPost.get());
    VARNIC_EXPECT_FIELD (overallbypassed.get());
    VARNIC_EXPECT_FIELD (bypassIngredients.get());
    VARNIC_EXPECT_FIELD (scalePercent.get());
    VARNIC_EXPECT_FIELD (speAnaOscilloParameter.chmode.get());
    VARNIC_EXPECT_FIELD (speAnaOscilloParameter.fftOrder.get());

    for (int m = 0; m < numAnalysisModes; ++m)
    {
        // The field text reads modes[m] for every mode, so the trace adds the actual index to each
        // failure in this pass.
        SCOPED_TRACE ("mode " + std::to_string (m));
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].showA.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].showB.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].showAPhase.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].showBPhase.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].showDiff.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].showPhaseDiff.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].showPeak.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].yaxisA.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].yaxisB.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].phaseAxis.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].diffAxis.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].y1rangeStart.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].y1rangeEnd.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].y2rangeStart.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].y2rangeEnd.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].spaAvgDeclRate.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].spaSlope.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].spaNumMarker.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].spaHighlightEdge.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].spaAvgMode.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].scopeShowRangeSec.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].showIOview.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].incrementalDisplayMode.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].scopeYoffset1.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].scopeYoffset2.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].scopeYexg1.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].scopeYexg2.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].scopeTriggerMode.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].scopeEdgeTriggerThreshold.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].ioViewScale.get());
        VARNIC_EXPECT_FIELD (speAnaOscilloParameter.modes[m].scopeLongTermMode.get());
    }

    const SandwichParameterForSpecicAnalysisMode* es[] = { &e.modeParameterSets[0], &e.modeParameterSets[1],
                                                            &e.modeParameterSets[2], &e.hammersteinParameter };
    const SandwichParameterForSpecicAnalysisMode* as[] = { &a.modeParameterSets[0], &a.modeParameterSets[1],
                                                            &a.modeParameterSets[2], &a.hammersteinParameter };
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE ("set " + std::to_string (i));
        EXPECT_EQ (es[i]->sharedParameters.inputSwitchToSG, as[i]->sharedParameters.inputSwitchToSG);

        for (int port = 0; port < 2; ++port)
        {
            const auto& ge = es[i]->sharedParameters.generatorParameters[port];
            const auto& ga = as[i]->sharedParameters.generatorParameters[port];
            EXPECT_EQ (ge.sgType, ga.sgType);
            EXPECT_EQ (ge.frequency, ga.frequency);
            EXPECT_EQ (ge.level, ga.level);
            EXPECT_EQ (ge.burstOn1PeriodSec, ga.burstOn1PeriodSec);
            EXPECT_EQ (ge.burstOn2PeriodSec, ga.burstOn2PeriodSec);
            EXPECT_EQ (ge.burstOffPeriodSec, ga.burstOffPeriodSec);
            EXPECT_EQ (ge.repeatIntervalSec, ga.repeatIntervalSec);
            // Compares the whole fixed-size array, bytes past the terminator included, so
            // leftovers after a shorter name also count.
            EXPECT_EQ (0, std::memcmp (ge.filename, ga.filename, sizeof (ge.filename)));
        }
    }

    VARNIC_EXPECT_FIELD (hammersteinParameter.maxHarmonics.get());
    VARNIC_EXPECT_FIELD (hammersteinParameter.showAsHHFR.get());
#undef VARNIC_EXPECT_FIELD
}

void SettingsFixtures::expectValid (const SandwichParameterForSerialization& s)
{
    // isPositiveAndBelow accepts zero, so group must be in 0..numGroups-1 and analysisMode in
    // 0..numAnalysisModes-1.
    EXPECT_TRUE (juce::isPositiveAndBelow (s.group.get(), numGroups));
    EXPECT_TRUE (juce::isPositiveAndBelow (s.analysisMode.get(), (int) numAnalysisModes));
    EXPECT_GE (s.speAnaOscilloParameter.fftOrder.get(), 8);
    EXPECT_LE (s.speAnaOscilloParameter.fftOrder.get(), 15);
    EXPECT_GE (s.hammersteinParameter.maxHarmonics.get(), 1);
    EXPECT_LE (s.hammersteinParameter.maxHarmonics.get(), 8);
    // Together with the bounds below, this allows only 100, 125, 150, 175 or 200.
    EXPECT_EQ (s.scalePercent.get() % 25, 0);
    EXPECT_GE (s.scalePercent.get(), 100);
    EXPECT_LE (s.scalePercent.get(), 200);
    EXPECT_GE (s.usedLatency.get(), 0);
    EXPECT_LE (s.usedLatency.get(), SandwichParameterForSerialization::maxUsedLatency);
    EXPECT_GE (s.usedRoughLatencyOffset.get(), 0);
    EXPECT_LE (s.usedRoughLatencyOffset.get(), SandwichParameterForSerialization::maxUsedLatency);

    for (const auto gain : { s.bypassGain.get(), s.passGain.get() })
    {
        EXPECT_GE (gain, 0.0f);
        EXPECT_LE (gain, LevelMatcher::maxGain);
    }

    const SandwichParameterForSpecicAnalysisMode* sets[] = { &s.modeParameterSets[0], &s.modeParameterSets[1],
                                                              &s.modeParameterSets[2], &s.hammersteinParameter };
    for (auto* set : sets)
        for (auto& g : set->sharedParameters.generatorParameters)
        {
            // The buffer's last byte must be zero, so even a name that fills it ends in a
            // terminator, and the bytes up to that capacity must be valid UTF-8.
            EXPECT_EQ (g.filename[SignalGeneratorParameter::filenameCapacity - 1], 0);
            // Only finiteness is checked for these three values, so NaN and infinity fail but any
            // finite value passes.
            EXPECT_TRUE (std::isfinite (g.frequency) && std::isfinite (g.level) && std::isfinite (g.repeatIntervalSec));
            EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (g.filename, SignalGeneratorParameter::filenameCapacity));
        }
}

juce::MemoryBlock SettingsFixtures::stateOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    // The block starts empty, so it holds only what getStateInformation writes.
    processor.getStateInformation (block);
    return block;
}

std::string SettingsFixtures::documentOf (const SandwichParameterForSerialization& settings)
{
    juce::XmlElement root ("Varnic");
    // addChildElement takes ownership of the element createXml returns, so it is deleted with
    // root.
    root.addChildElement (settings.createXml());
    return root.toString().toStdString();
}
