#pragma once

#include <vector>

/** The exponential sweep as a pre instance plays it for the harmonic identification:
    a port's generator set to the exponential chirp at level 0.01, started once and
    rendered in host-sized blocks. */
struct GeneratedSweep
{
    /** periods whole sweep periods at this rate, the generator's repeat count set to it. */
    static std::vector<float> render (double sampleRate, int periods = 1);
};
