/*
 * Converts between the knobs' linear gain and decibels, with -100 dB as the floor that stands for
 * silence.
 */
#include "GainDecibels.h"

#include <algorithm>
#include <cmath>

double GainDecibels::fromGain (float gain) noexcept
{
    if (! (gain > 0.0f))
        return silenceDecibels;

    return std::max (silenceDecibels, 20.0 * std::log10 ((double) gain));
}

float GainDecibels::toGain (double decibels) noexcept
{
    return decibels > silenceDecibels ? (float) std::pow (10.0, decibels * 0.05) : 0.0f;
}
