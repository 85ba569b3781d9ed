#pragma once

#include "engine/settings/ParameterValues.h"

#include <juce_core/juce_core.h>

/** What each analysis mode sets up in the window: which view it uses, how the spectrum
    analyzer frames and labels it, which header items it shows, and whether the post
    output is silent. (The diagram and the generator panel know their own rules.)
*/
struct AnalysisModeTable
{
    enum class AxisPreset { level, diff, hammerstein, phase };

    /** How the spectrum analyzer frames, windows and labels a mode's results. */
    struct AnalyzerSettings
    {
        int syncMode;                   // 0 free run, 1 positive sample, 2 reference pattern
        int overlapRequest;
        bool windowEnabled;
        bool showRightAxis;
        AxisPreset leftAxis, rightAxis;
        const char* leftAxisCaption;
        const char* rightAxisCaption;
        bool leftAxisDraggable, rightAxisDraggable;
    };

    struct Entry
    {
        /** The spectrum analyzer's settings; nullptr in the modes of the oscilloscope. */
        const AnalyzerSettings* analyzer;

        // Header.
        bool fftSizeVisible, aVisible, bVisible, diffVisible, phaseAVisible, diffPhaseVisible,
             diffPowerVisible, peaksVisible, configButtonVisible, hammersteinVisible;
        const char* aText;              // nullptr: the toggle keeps its text
        const char* bText;
        const char* diffText;
        const char* diffPhaseText;

        /** The post output is silent in this mode: the mute button shows on, disabled. */
        bool outputSilent;
    };

    /** The entry of a mode from 0 to 4; nullptr for any other value. */
    static const Entry* find (int mode) noexcept;

    /** Modes 0 and 1 share one parameter set: switching between them keeps the output
        and the pre instance's generators running. */
    static bool isSwitchWithinSharedSet (int oldMode, int newMode) noexcept;

    /** The command word that publishes a mode's parameters to the pre instance. */
    static juce::int32 publishCommandWord (int oldMode, int newMode) noexcept;

    static const char* const modeNames[numAnalysisModes];
    static const char* const modeHelpTexts[numAnalysisModes];
};
