#include "views/spectrum/RunningPowerMean.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{
    double decibels (double ratio) { return 10.0 * std::log10 (ratio); }
}

// 2^25 + 3 frames: at 768 kHz with a 256-point transform and overlap 4, about 47 minutes.
// A float mean is visibly off by then (a steady sine by half a dB, noise by more).
TEST (RunningPowerMean, SteadyPowerAndNoiseKeepTheirLevelOverLongSessions)
{
    constexpr std::uint64_t frames = (std::uint64_t (1) << 25) + 3;

    // Bins 0 to 2 steady: the peak of an exact-bin sine of amplitude 1 in a 1024-point
    // frame without and with the Hann window, and a faint one. Bin 3 noise: re and im
    // uniform whole numbers in [-128, 127], whose power has the mean
    // 2 x (2 x (1^2 + ... + 127^2) + 128^2) / 256 = 10930.5.
    float bins[] = { 512.0f, 0.0f, 255.75f, 0.0f, 0.3f, -0.7f, 0.0f, 0.0f };
    const float steady[] = { 512.0f * 512.0f, 255.75f * 255.75f, 0.3f * 0.3f + -0.7f * -0.7f };
    float published[4] {};

    RunningPowerMean mean (4);
    std::uint32_t state = 12345;
    std::uint64_t noiseSum = 0;

    const auto uniform = [&state]
    {
        state = state * 1664525u + 1013904223u;      // a plain LCG: cheap, and its top bits are well spread
        return (int) (state >> 24) - 128;
    };

    for (std::uint64_t k = 0; k < frames; ++k)
    {
        const auto re = uniform(), im = uniform();
        bins[6] = (float) re;
        bins[7] = (float) im;
        noiseSum += (std::uint64_t) (re * re + im * im);
        mean.add (bins, 4, k, published);
    }

    for (int j = 0; j < 3; ++j)
        EXPECT_EQ (published[j], steady[j]) << "bin " << j << " off by " << decibels (published[j] / steady[j]) << " dB";

    // The noise bin holds the exact mean of what it was given, to float precision, and
    // that mean lies within ten standard errors (0.0005 dB each) of the analytic one.
    const auto exactMean = (double) noiseSum / (double) frames;
    EXPECT_NEAR (published[3] / exactMean, 1.0, 1.0e-6) << decibels (published[3] / exactMean) << " dB";
    EXPECT_NEAR (decibels (exactMean / 10930.5), 0.0, 0.005);
}

TEST (RunningPowerMean, EachFrameWeighsTheSame)
{
    // Powers 1, 4, 9, 16 and 25 (the bin's re) average to 11 after each has come in.
    float published[1] {};
    RunningPowerMean mean (1);
    const float expectedAfter[] = { 1.0f, 2.5f, 14.0f / 3.0f, 7.5f, 11.0f };

    for (int k = 0; k < 5; ++k)
    {
        const float bin[] = { (float) (k + 1), 0.0f };
        mean.add (bin, 1, (juce::uint64) k, published);
        EXPECT_FLOAT_EQ (published[0], expectedAfter[k]) << k;
    }

    // After a clear the next frame is the first again, however loud the ones before it.
    const float loud[] = { 123456.7f, 0.0f };
    mean.add (loud, 1, 5, published);
    mean.clear();
    const float faint[] = { 1.37e-4f, 0.0f };
    mean.add (faint, 1, 0, published);
    EXPECT_EQ (published[0], 1.37e-4f * 1.37e-4f);
}
