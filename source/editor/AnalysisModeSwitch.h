#pragma once

#include "engine/VarnicAudioProcessor.h"

/** The processor's side of an analysis-mode change: the stored mode, the output's
    fade-in, and the mode's generator record published to the pre instance of the group.
    Message thread only.
*/
struct AnalysisModeSwitch
{
    /** Stores the mode and restarts the post output's fade-in, except for an unchanged
        mode and a switch between modes 0 and 1. Returns the mode stored before. */
    static int store (VarnicAudioProcessor&, int mode);

    /** Hands the mode's generator record to the pre instance through the group tables,
        then posts the word. The Frequency Response record gets its pulse period for the
        FFT size at the processor's rate first. Nothing is published for a mode out of
        range (a foreign state) or while the instance holds no connected post slot;
        returns whether it was published. */
    static bool publish (VarnicAudioProcessor&, int mode, juce::int32 commandWord);

    /** Sets the Frequency Response pulse period for the processor's rate and, when it
        changed in that mode, publishes it; the pre takes it without restarting. Called
        with every timer tick, so that the period follows a change of the host's rate.
        Returns whether it published. */
    static bool followSampleRate (VarnicAudioProcessor&);
};
