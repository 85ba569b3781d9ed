#pragma once

#include <juce_core/juce_core.h>

/** The name of a MIDI note with its octave, as the cursor readout shows it: "A3" for
    note 69, "C-2" for note 0, "-" outside 0 to 127. */
juce::String getNoteName (int note);
