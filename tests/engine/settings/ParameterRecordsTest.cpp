/*
 * Checks how the settings records are laid out and what values they start with: which object
 * getModeParameters returns for each analysis mode, the generator preset for each mode, and the
 * per-mode display defaults. Mode 1 reuses the record of mode 0, so a change made through one mode
 * is seen through the other.
 */
#include "engine/settings/SandwichParameterForSerialization.h"

#include <gtest/gtest.h>

TEST (ParameterRecords, ModeTableSharesSpectrumAndOscilloscopeSet)
{
    SandwichParameterForSerialization s;
    // Modes 0 and 1 resolve to the same object. Modes 2 and 3 resolve to entries 1 and 2 of
    // modeParameterSets, and mode 4 resolves to a HammersteinParameter.
    EXPECT_EQ (&s.getModeParameters (0), &s.getModeParameters (1));
    EXPECT_EQ (&s.getModeParameters (2), &s.modeParameterSets[1]);
    EXPECT_EQ (&s.getModeParameters (3), &s.modeParameterSets[2]);
    EXPECT_NE (dynamic_cast<HammersteinParameter*> (&s.getModeParameters (4)), nullptr);

    // A write through mode 0 must show up through mode 1, which proves the two modes share one
    // object rather than holding equal copies.
    s.getModeParameters (0).sharedParameters.generatorParameters[0].frequency = 123.0;
    EXPECT_EQ (s.getModeParameters (1).sharedParameters.generatorParameters[0].frequency, 123.0);

    // Each pointer in modeParameters must point into the same instance's own modes array.
    for (int i = 0; i < numAnalysisModes; ++i)
        EXPECT_EQ (s.speAnaOscilloParameter.modeParameters[i], &s.speAnaOscilloParameter.modes[i]);
}

TEST (ParameterRecords, AnalysisModePresets)
{
    SandwichParameterForSerialization s;
    // Each row gives the analysis mode, then the expected inputSwitchToSG, and then the type,
    // level, repeat interval and chirp repeat count of port 1.
    struct Preset { int mode; bool inputSwitch; int type; double level; double interval; int repeatCount; };

    const Preset presets[] = {
        { 0, false, 1,  0.5,  6.0,              -1 },
        { 2, true,  10, 0.01, 1024.0 / 44100.0, -1 },
        { 3, true,  20, 0.5,  6.0,              -1 },
        { 4, true,  13, 0.01, 1024.0 / 44100.0,  1 },
    };

    for (auto& p : presets)
    {
        SCOPED_TRACE (p.mode);
        const auto& shared = s.getModeParameters (p.mode).sharedParameters;
        EXPECT_EQ (shared.inputSwitchToSG, p.inputSwitch);
        EXPECT_EQ (shared.generatorParameters[0].sgType, p.type);
        EXPECT_EQ (shared.generatorParameters[0].level, p.level);
        EXPECT_EQ (shared.generatorParameters[0].repeatIntervalSec, p.interval);
        EXPECT_EQ (shared.generatorParameters[0].chirpRepeatCount, p.repeatCount);
        // Every preset keeps port 1 at 1000 Hz and port 2 at type 1, whatever the mode.
        EXPECT_EQ (shared.generatorParameters[0].frequency, 1000.0);
        EXPECT_EQ (shared.generatorParameters[1].sgType, 1);
    }

    // The pulse period is exactly 1024 samples at 44.1 kHz.
    EXPECT_EQ (juce::roundToInt (s.modeParameterSets[1].sharedParameters.generatorParameters[0].repeatIntervalSec * 44100.0), 1024);
    // These are the construction defaults of the Hammerstein record. A load in the state tests is
    // compared against them.
    EXPECT_EQ (s.hammersteinParameter.maxHarmonics.get(), 4);
    EXPECT_TRUE (s.hammersteinParameter.showAsHHFR.get());
}

TEST (ParameterRecords, PerModeDisplayDefaults)
{
    SpeAnaOscilloParameter v;
    // In frequency-response mode the A and B traces are hidden and only the difference and phase
    // difference are shown, on axes 1 and 2.
    const auto& response = v.modes[analysisModeFrequencyResponse];
    EXPECT_FALSE (response.showA.get());
    EXPECT_FALSE (response.showB.get());
    EXPECT_TRUE (response.showDiff.get());
    EXPECT_TRUE (response.showPhaseDiff.get());
    EXPECT_EQ (response.diffAxis.get(), 1);
    EXPECT_EQ (response.phaseAxis.get(), 2);

    const auto& dynamics = v.modes[analysisModeDynamicsTest];
    EXPECT_TRUE (dynamics.showIOview.get());
    EXPECT_TRUE (dynamics.scopeLongTermMode.get());
    EXPECT_EQ (dynamics.scopeShowRangeSec.get(), 6.0);
    EXPECT_EQ (dynamics.scopeTriggerMode.get(), 4);

    // Spot checks of the other modes, plus two view-wide defaults.
    EXPECT_FALSE (v.modes[analysisModeSpectrum].showDiff.get());
    EXPECT_FALSE (v.modes[analysisModeOscilloscope].incrementalDisplayMode.get());
    EXPECT_FALSE (v.modes[analysisModeHammerstein].showB.get());
    EXPECT_EQ (v.modes[analysisModeHammerstein].diffAxis.get(), 1);
    EXPECT_EQ (v.chmode.get(), 1);
    EXPECT_EQ (v.fftOrder.get(), 10);
}
