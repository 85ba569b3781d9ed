#pragma once

/** The sample rates the engine works at: above 0 and at most 768 kHz, beyond what audio
    hardware runs at. The bound keeps what a rate sizes (the generators' sweeps and files,
    the latency estimator's rings) and the work a corrupt file header can ask for finite.
*/
struct SupportedSampleRate
{
    static constexpr double maximum = 768000.0;

    /** False also for a rate that is not a number. */
    static constexpr bool contains (double rate) noexcept   { return rate > 0.0 && rate <= maximum; }
};
