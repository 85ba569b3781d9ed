#include "support/AnalysedPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
    constexpr int blockSize = 512;
    const double halfGainDb = 20.0 * std::log10 (0.5);

    /** A pre and a post in the Frequency Response mode with a gain of 0.5 between them. */
    struct ResponsePair : AnalysedPair
    {
        ResponsePair (double rate, int fftOrder)
            : AnalysedPair (analysisModeFrequencyResponse, rate, fftOrder, blockSize)
        {
        }

        /** Bins of a few frequencies between the first bin and the Nyquist frequency. */
        std::set<int> someBins() const
        {
            const auto n = engine->getFftLength();
            std::set<int> bins;

            for (const auto f : { 100.0, 1000.0, sampleRate / 8.0, sampleRate * 0.45 })
                bins.insert (juce::jlimit (1, n / 2 - 1, juce::roundToInt (f * n / sampleRate)));

            return bins;
        }

        /** A gain of 0.5: -6.02 dB and 0 degrees wherever the curves are read. */
        void expectHalfGain()
        {
            const auto drawn = curves();

            for (const auto bin : someBins())
            {
                SCOPED_TRACE (testing::Message() << "bin " << bin);
                ASSERT_TRUE (drawn.difference.count (bin) == 1 && drawn.phaseDifference.count (bin) == 1) << "no curve";
                EXPECT_NEAR (drawn.difference.at (bin), halfGainDb, 0.01);
                EXPECT_NEAR (drawn.phaseDifference.at (bin), 0.0, 0.01);
            }
        }
    };

    const double rates[] = { 8000.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 768000.0 };
}

TEST (FrequencyResponseRates, HalfGainIsDrawnFromTheFirstFrameAtEveryRateAndFftSize)
{
    for (const auto rate : rates)
    {
        for (int order = SpeAnaOscilloParameter::minFftOrder; order <= SpeAnaOscilloParameter::maxFftOrder; ++order)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, FFT size " << (1 << order));
            ResponsePair response (rate, order);
            const auto n = 1 << order;

            // Before a frame completes there is nothing to draw.
            const auto before = response.curves();
            EXPECT_TRUE (before.difference.empty() && before.phaseDifference.empty());

            // A pulse per frame: the first frame completes within two frames and a block.
            ASSERT_EQ (response.runUntilCompleted (1, 2 * n + blockSize), 1);
            response.expectHalfGain();

            ASSERT_EQ (response.runUntilCompleted (3, 3 * std::max (n, blockSize) + blockSize), 3);
            response.expectHalfGain();
        }
    }
}

TEST (FrequencyResponseRates, HalfGainIsDrawnAfterTheHostChangesItsRate)
{
    const std::pair<double, double> changes[] = {
        { 96000.0, 48000.0 }, { 48000.0, 96000.0 }, { 44100.0, 8000.0 }, { 8000.0, 768000.0 },
        { 768000.0, 32000.0 }, { 32000.0, 192000.0 }, { 192000.0, 44100.0 },
    };

    for (const auto& [from, to] : changes)
    {
        for (const auto order : { 8, 10, 13 })
        {
            SCOPED_TRACE (testing::Message() << from << " Hz to " << to << " Hz, FFT size " << (1 << order));
            ResponsePair response (from, order);
            const auto n = 1 << order;
            ASSERT_EQ (response.runUntilCompleted (2, 3 * std::max (n, blockSize) + blockSize), 2);

            response.changeRate (to);

            // Frames go on completing, one per pulse, at the new rate.
            ASSERT_EQ (response.runUntilCompleted (3, 4 * std::max (n, blockSize) + 2 * blockSize), 3);
            response.expectHalfGain();
        }
    }
}
