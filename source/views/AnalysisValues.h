#pragma once

/** The small value sets of the analysis views' settings, held as plain integers. */

/** How the spectrum engine starts a frame. */
enum SyncMode
{
    syncModeFreeRun          = 0,
    syncModePositiveSample   = 1,    // every positive bypassed left sample restarts the frame
    syncModeReferencePattern = 2     // the sweep's reference pattern starts the frame
};

/** Values of ModeDependentParameter::spaAvgMode; any other value freezes the averages. */
enum AverageMode
{
    averageModeExponential = 1,
    averageModeArithmetic  = 3,
    averageModeMaximum     = 4
};

/** Values of ModeDependentParameter::scopeTriggerMode; any other value never fires. */
enum TriggerMode
{
    triggerModeNone          = 1,
    triggerModeEdgeUpward    = 2,
    triggerModeEdgeDownward  = 3,
    triggerModeFirstNonZero  = 4
};

/** Values of SpeAnaOscilloParameter::chmode: which signal of the left and right
    channels is analysed; any other value analyses silence. */
enum AnalysisTarget
{
    analysisTargetMid              = 1,    // (L + R) / 2
    analysisTargetLeft             = 2,
    analysisTargetRight            = 3,
    analysisTargetSide             = 4,    // L - R
    analysisTargetLeftAndRight     = 5,    // L, and R as the secondary signal
    analysisTargetSumAndDifference = 6     // L + R, and L - R as the secondary signal
};
