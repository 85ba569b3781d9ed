#pragma once

class SandwichParameterForSerialization;

/** The period of the Frequency Response pulse train: one pulse per analysis frame, so
    2^fftOrder samples at the rate the host plays. Each pulse starts a frame, and a
    frame completes only when the next pulse is at least a frame away; a period kept from
    another rate is shorter than a frame at any lower rate and leaves the analysis with
    no frame at all.

    Message thread: the post instance sets it in the mode's record before publishing it.
*/
struct ResponsePulsePeriod
{
    /** Seconds between pulses for the FFT order (limited as the analyzer limits it). */
    static double seconds (int fftOrder, double sampleRate) noexcept;

    /** Sets the Frequency Response record's Port 1 period for the stored FFT order at the
        rate; a rate that is not finite and positive changes nothing. Returns whether the
        period changed. */
    static bool apply (SandwichParameterForSerialization&, double sampleRate) noexcept;
};
