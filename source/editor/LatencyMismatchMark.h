#pragma once

#include "engine/settings/SandwichParameterForSerialization.h"

#include <juce_graphics/juce_graphics.h>

/** The exclamation mark drawn on the latency button while the measured and the used
    latency differ: red when the signal in use suits a measurement (the input in the
    spectrum and oscilloscope modes, or white noise from a generator), grey otherwise.
*/
struct LatencyMismatchMark
{
    static juce::Colour colourFor (const SandwichParameterForSerialization&);

    /** Draws the mark in the button's own pixels, unscaled. */
    static void paint (juce::Graphics&, juce::Colour);
};
