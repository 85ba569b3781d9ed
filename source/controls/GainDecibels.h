#pragma once

/** The gain knobs' scale: a linear gain shown in decibels, -100 dB standing for silence. */
struct GainDecibels
{
    static constexpr double silenceDecibels = -100.0;

    /** 20 log10 (gain), not below -100; -100 for a gain of 0 or less, and for anything
        that is not a number, so a knob never shows NaN. */
    static double fromGain (float gain) noexcept;

    /** 10^(dB / 20) above -100 dB, else 0. */
    static float toGain (double decibels) noexcept;
};
