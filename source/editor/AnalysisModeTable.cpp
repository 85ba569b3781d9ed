/*
 * Holds the fixed per-mode data that the window reads. This covers the analyzer's sync, overlap,
 * window and axis setup, which header items show and what they say, and whether output is silent.
 * It also holds the names and help texts. The arrays are indexed by mode number, so the entries,
 * names and help texts must stay in the same order. find guards that index. The two helpers for
 * mode switches decide whether a change stays inside the shared Spectrum/Oscilloscope parameter
 * set.
 */
#include "AnalysisModeTable.h"

#include "engine/pairing/GroupCommand.h"

namespace
{
    using Axis = AnalysisModeTable::AxisPreset;

    // Field order: syncMode, overlapRequest, windowEnabled, showRightAxis, left and right axis
    // presets, their captions, and whether each axis can be dragged. Spectrum syncs to the
    // reference pattern with windowing on, an overlap request of 2, and a level-versus-difference
    // axis pair.
    const AnalysisModeTable::AnalyzerSettings spectrum    { 0, 2, true, true, Axis::level, Axis::diff, "Gain[dB]", "Diff[dB]", true, true };
    // Frequency Response syncs on a positive sample with no window and shows gain against phase.
    // Only its left axis can be dragged.
    const AnalysisModeTable::AnalyzerSettings response    { 1, 1, false, true, Axis::diff, Axis::phase, "Gain[dB]", "Phase[deg]", true, false };
    // Hammerstein runs free with no window and hides the right axis.
    const AnalysisModeTable::AnalyzerSettings hammerstein { 2, 1, false, false, Axis::hammerstein, Axis::phase, "Gain[dB]", "Phase[deg]", true, false };

    // One entry per mode, in mode order. Oscilloscope and Dynamics Test have no analyzer settings
    // and share the same header. Frequency Response and Hammerstein are the only entries whose
    // post output is silent.
    const AnalysisModeTable::Entry entries[numAnalysisModes] =
    {
        //  analyzer      fftSize a      b      diff   phaseA diffPh diffPw peaks  config hammer aText        bText       diffText diffPhaseText silent
        { &spectrum,    true,  true,  true,  true,  false, false, false, true,  true,  false, "Processed", "Bypassed", nullptr, nullptr, false },
        { nullptr,      true,  true,  true,  true,  false, false, false, false, false, false, "Processed", "Bypassed", nullptr, nullptr, false },
        { &response,    true,  false, false, true,  false, true,  false, false, false, false, nullptr, nullptr, "Gain", "Phase", true },
        { nullptr,      true,  true,  true,  true,  false, false, false, false, false, false, "Processed", "Bypassed", nullptr, nullptr, false },
        { &hammerstein, false, false, false, false, false, false, false, false, false, true,  nullptr, nullptr, nullptr, nullptr, true },
    };
}

// Same order as entries, so modeNames[mode] names the entry find(mode) returns.
const char* const AnalysisModeTable::modeNames[numAnalysisModes] =
{
    "Spectrum", "Oscilloscope", "Frequency Response", "Dynamics Test", "Hammerstein"
};

// Same order as modeNames.
const char* const AnalysisModeTable::modeHelpTexts[numAnalysisModes] =
{
    "Spectrum Analyzer: Analyze the spectrum of both bypassed and processed signals as well as the difference between them.",
    "Oscilloscope: Analyze the time-versus-level waveform of bypassed and processed signals, as well as the differences between them.",
    "Frequency Response: Analyze the gain and phase changes caused by the plugins under test to understand their frequency response.",
    "Dynamics Test: Analyze the behavior of dynamic effects or non-linear effects such as compressors, limiters, saturators, or distortions.",
    "Hammerstein: Analyze the behavior of harmonic distortion caused by the nonlinearities in the plugins under test by identifying the Hammerstein model parameters."
};

const AnalysisModeTable::Entry* AnalysisModeTable::find (int mode) noexcept
{
    // Negative modes and modes at or above numAnalysisModes, such as a value read from a foreign
    // state, yield nullptr.
    return juce::isPositiveAndBelow (mode, (int) numAnalysisModes) ? &entries[mode] : nullptr;
}

bool AnalysisModeTable::isSwitchWithinSharedSet (int oldMode, int newMode) noexcept
{
    // Works in either direction. A mode compared with itself is not a switch within the set.
    return (oldMode == analysisModeSpectrum && newMode == analysisModeOscilloscope)
        || (oldMode == analysisModeOscilloscope && newMode == analysisModeSpectrum);
}

juce::int32 AnalysisModeTable::publishCommandWord (int oldMode, int newMode) noexcept
{
    // For example, going from 0 to 1 sends only sharedParametersChanged. Going from 1 to 2, or
    // staying at 2, also sets restartGenerators.
    return isSwitchWithinSharedSet (oldMode, newMode) ? sharedParametersChanged
                                                     : sharedParametersChanged | restartGenerators;
}
