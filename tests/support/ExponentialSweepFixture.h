#pragma once

#include <vector>

/** A test stand-in for the pre instance's exponential sweep generator: one period as
    the generator plays it at a sample rate. Five reference samples 0.01 to 0.05,
    silence up to sample 5000, the sweep of amplitude 1 from 10 Hz to 20 kHz over
    131072 samples, then 5000 samples of silence. */
struct ExponentialSweepFixture
{
    static constexpr int periodLength = 141072;
    static constexpr int sweepStart = 5000;
    static constexpr int sweepLength = 131072;

    enum class Precision
    {
        asGenerated,    // the generator's arithmetic: single-precision time and exponential
        exact           // double precision throughout, to test the analysis on its own
    };

    static std::vector<float> period (double sampleRate, Precision = Precision::asGenerated);
};
