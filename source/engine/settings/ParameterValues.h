#pragma once

/** The small value sets held as plain integers by the settings records. */

/** Values of SignalGeneratorParameter::sgType; for any other value a port writes nothing:
    port 1 leaves the block as it came, port 2 adds nothing. */
enum SignalType
{
    signalTypeOff         = 1,
    signalTypeSine        = 2,
    signalTypePulse       = 10,
    signalTypeWhiteNoise  = 11,
    signalTypeLinearChirp = 12,
    signalTypeExpChirp    = 13,
    signalTypeTwoStepSine = 20,
    signalTypeFile        = 30
};

enum AnalysisMode
{
    analysisModeSpectrum          = 0,
    analysisModeOscilloscope      = 1,
    analysisModeFrequencyResponse = 2,
    analysisModeDynamicsTest      = 3,
    analysisModeHammerstein       = 4,
    numAnalysisModes              = 5
};

enum OutMixMode
{
    outMixSelect     = 1,
    outMixMix        = 2,
    outMixDifference = 3
};

enum OutChannelMode
{
    outChannelUnchanged    = 0,
    outChannelLeft         = 1,
    outChannelRight        = 2,
    outChannelLeftPlusRight  = 3,
    outChannelLeftMinusRight = 4
};

/** Number of pairing groups; the user sees them as 1 to 8. */
constexpr int numGroups = 8;
