#pragma once

#include <vector>

/** Signals the analysis tests and benchmarks feed their views. */
struct TestSignals
{
    /** Uniform white noise in [-0.5, 0.5) (variance 1/12), reproducible by seed. */
    static std::vector<float> whiteNoise (int length, int seed = 42);

    /** A sine of an amplitude and a frequency in cycles per sample, starting at the
        phase 0.3 rad. */
    static std::vector<float> sine (int length, float amplitude, double cyclesPerSample);

    /** The signal through a second-order filter (b0, b1, b2 over a0, a1, a2), run in
        double precision. */
    static std::vector<float> biquad (const std::vector<float>& x, const double (&b)[3], const double (&a)[3]);
};
