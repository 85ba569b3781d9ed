#pragma once

/** How the spectrum views turn a bin's power and complex value into what they draw. */
struct SpectrumLevels
{
    /** Zero or negative power, and anything quieter, is drawn at this level. */
    static constexpr float floorDb = -250.0f;

    /** The level in dB of a bin's averaged power as a one-sided power density per Hz:
        divided by fftLength x sampleRate, doubled for every bin but bin 0 (the
        negative frequencies), and corrected by 8/3 for the Hann window's power loss
        when the frame was windowed. A sine of amplitude A on an exact bin thus shows
        A^2 x fftLength / (2 x sampleRate), and white noise of variance s^2 shows
        2 x s^2 / sampleRate. */
    static float binLevel (float power, int bin, int fftLength, double sampleRate, bool windowed) noexcept;

    /** The level in dB of a power taken as it is (the harmonic responses, which are
        already transfer functions). */
    static float rawLevel (float power) noexcept;

    /** The phase of a complex bin in degrees, -180 to 180. */
    static float phaseDegrees (float re, float im) noexcept;
};
