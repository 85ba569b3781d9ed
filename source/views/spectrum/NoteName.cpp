/*
 * Uses sharps only, with octave note / 12 - 2, so note 60 gives "C3".
 */
#include "NoteName.h"

juce::String getNoteName (int note)
{
    if (! juce::isPositiveAndBelow (note, 128))
        return "-";

    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return juce::String (names[note % 12]) + juce::String (note / 12 - 2);
}
