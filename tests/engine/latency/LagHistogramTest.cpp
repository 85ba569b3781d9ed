/*
 * Checks that LagHistogram counts each integer lag in its own slot, with add returning the new
 * count. Once capacity distinct lags are held, add returns 0 for a new lag and does not store it,
 * while held lags still count up. clear empties the table and frees room for new lags.
 */
#include "engine/latency/LagHistogram.h"

#include <gtest/gtest.h>

#include <limits>

TEST (LagHistogram, CountsEachLagApartIncludingExtremes)
{
    struct Case { int lag; juce::uint64 countAfterAdding; };

    // Lags that land on neighbouring slots and the ends of the int range.
    const Case sequence[] = {
        { 0, 1 }, { 1, 1 }, { 0, 2 }, { -1, 1 }, { 32768, 1 }, { std::numeric_limits<int>::min(), 1 },
        { std::numeric_limits<int>::max(), 1 }, { 1, 2 }, { 32768, 2 }, { 0, 3 },
    };

    LagHistogram histogram;

    for (const auto& step : sequence)
        EXPECT_EQ (histogram.add (step.lag), step.countAfterAdding) << step.lag;

    // Six distinct lags: 0, 1, -1, 32768 and both ends of the int range.
    EXPECT_EQ (histogram.size(), 6);
    EXPECT_EQ (histogram.getCount (0), 3u);
    EXPECT_EQ (histogram.getCount (2), 0u);

    histogram.clear();
    EXPECT_EQ (histogram.size(), 0);
    EXPECT_EQ (histogram.getCount (0), 0u);
    EXPECT_EQ (histogram.add (0), 1u);
}

TEST (LagHistogram, AFullTableCountsOnlyTheLagsItHolds)
{
    LagHistogram histogram;

    // Steps of 7 from -5000 give capacity distinct lags, each counted once.
    for (int lag = 0; lag < LagHistogram::capacity; ++lag)
        ASSERT_EQ (histogram.add (lag * 7 - 5000), 1u);

    EXPECT_EQ (histogram.add (-1), 0u);
    EXPECT_EQ (histogram.getCount (-1), 0u);
    // -4300 is already held, so it still counts up to 2.
    EXPECT_EQ (histogram.add (7 * 100 - 5000), 2u);

    histogram.clear();
    // After clear, a lag that was refused is stored again.
    EXPECT_EQ (histogram.add (-1), 1u);
    EXPECT_EQ (histogram.getCount (7 * 100 - 5000), 0u);
}
