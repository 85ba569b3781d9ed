/*
 * Builds one period of the reference signal: five marker samples, zeros, then a sine whose
 * frequency rises exponentially, with zeros from sample 136072 to the end. Its arithmetic is
 * chosen by Precision, either the float steps named for the generator or doubles throughout.
 */
#include "ExponentialSweepFixture.h"

#include <cmath>

std::vector<float> ExponentialSweepFixture::period (double sampleRate, Precision precision)
{
    constexpr float pattern[] = { 0.01f, 0.02f, 0.03f, 0.04f, 0.05f };
    constexpr float startFrequency = 10.0f, endFrequency = 20000.0f, amplitude = 1.0f;

    std::vector<float> samples ((size_t) periodLength, 0.0f);

    for (int n = 0; n < 5; ++n)
        samples[(size_t) n] = pattern[n];

    const auto rate = (float) sampleRate;
    // The time constant is T / ln(f1/f0). At 48 kHz, T is 131072/48000 ≈ 2.731 s and ln 2000 ≈
    // 7.601, so it comes to about 0.3593 s.
    const auto timeConstant = ((float) sweepLength / rate) / std::log (endFrequency / startFrequency);
    const auto exactTimeConstant = ((double) sweepLength / sampleRate) / std::log ((double) endFrequency / startFrequency);

    for (int n = sweepStart; n < sweepStart + sweepLength; ++n)
    {
        double phase;

        if (precision == Precision::asGenerated)
        {
            const auto tau = (float) (n - sweepStart) / rate;
            // The phase is 2π·f0·L·e^(t/L), so the instantaneous frequency is f0·e^(t/L): 10 Hz at
            // t = 0, rising to 10·2000 = 20 kHz at t = T. At t = 0 the phase starts at 2π·f0·L,
            // not zero.
            phase = (double) 6.2831855f * startFrequency * timeConstant * (double) std::exp (tau / timeConstant);
        }
        else
        {
            const auto tau = (n - sweepStart) / sampleRate;
            phase = 2.0 * 3.141592653589793 * startFrequency * exactTimeConstant * std::exp (tau / exactTimeConstant);
        }

        samples[(size_t) n] = amplitude * (float) std::sin (phase);
    }

    return samples;
}
