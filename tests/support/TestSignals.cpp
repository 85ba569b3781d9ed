/*
 * Generates repeatable test signals: seeded noise, a sine with a fixed phase offset, and a
 * second-order filter run in double precision.
 */
#include "TestSignals.h"

#include <juce_core/juce_core.h>

std::vector<float> TestSignals::whiteNoise (int length, int seed)
{
    std::vector<float> samples ((size_t) length);
    juce::Random random (seed);

    for (auto& s : samples)
        s = random.nextFloat() - 0.5f;

    return samples;
}

std::vector<float> TestSignals::sine (int length, float amplitude, double cyclesPerSample)
{
    std::vector<float> samples ((size_t) length);

    for (int n = 0; n < length; ++n)
        samples[(size_t) n] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * cyclesPerSample * n + 0.3);

    return samples;
}

std::vector<float> TestSignals::biquad (const std::vector<float>& x, const double (&b)[3], const double (&a)[3])
{
    std::vector<float> y (x.size());
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    for (size_t n = 0; n < x.size(); ++n)
    {
        // Direct form I: the feedforward terms use the last two inputs and the feedback terms the
        // last two outputs. Everything is divided by a0, so unnormalised coefficients work. The
        // state starts at zero.
        const auto out = (b[0] * x[n] + b[1] * x1 + b[2] * x2 - a[1] * y1 - a[2] * y2) / a[0];
        x2 = x1; x1 = x[n]; y2 = y1; y1 = out;
        y[n] = (float) out;
    }

    return y;
}
