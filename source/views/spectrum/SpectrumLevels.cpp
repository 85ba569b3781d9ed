/*
 * Converts averaged bin powers into dB levels and complex bins into phase angles for the spectrum
 * views.
 */
#include "SpectrumLevels.h"

#include <algorithm>
#include <cmath>

float SpectrumLevels::binLevel (float power, int bin, int fftLength, double sampleRate, bool windowed) noexcept
{
    auto density = (double) power * (1.0 / ((double) fftLength * sampleRate));

    if (bin != 0)
        density *= 2.0;

    if (windowed)
        density *= 8.0 / 3.0;

    return rawLevel ((float) density);
}

float SpectrumLevels::rawLevel (float power) noexcept
{
    // NaN also fails the comparison and lands on floorDb.
    return power > 0.0f ? std::max (10.0f * std::log10 (power), floorDb) : floorDb;
}

float SpectrumLevels::phaseDegrees (float re, float im) noexcept
{
    return std::atan2 (im, re) / 3.1415927f * 180.0f;
}
