/*
 * Checks the lag estimator against noise pairs whose delay is known, block by block. Each test
 * builds a LatencyEstimator, feeds it blocks from DelayedNoisePair or zeros through process, and
 * compares the most frequent and smoothed lags, the ring contents and the sample and estimate
 * counters with what the case expects. The estimator's sequence is checked too: prepareToPlay
 * sizes the ring, prepareForMeasurement sets the decimation for a coarse search, and restart
 * around a coarse lag returns to a fine search. Requests raised from outside are expected to take
 * effect on the next process call.
 */
#include "engine/latency/LatencyEstimator.h"
#include "support/DelayedNoisePair.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
    // Both markers sit at the very bottom of the int range, so no real lag in a case can equal
    // either of them.
    constexpr int silent = std::numeric_limits<int>::min();   // both sides silent
    constexpr int processedMuted = silent + 1;                // noise on the bypassed side only

    // Long enough that each block holds a whole analysis window of its own lag.
    constexpr int longBlock = 8192;

    // Snapshot of the processed ring, so a test can prove a block left the ring untouched by
    // comparing before and after.
    std::vector<float> ringCopy (const LatencyEstimator& estimator)
    {
        const auto* ring = estimator.getRingProcessed();
        return { ring, ring + estimator.getRingLength() };
    }

    // Reference averaging. It walks backwards from newest, one sample at a time, and wraps from
    // index 0 to the ring's end. For example, with a ring of 5000, decimation 3 and newest 2, the
    // first sum is ring[2] + ring[1] + ring[0], and the next sum starts at ring[4999].
    std::vector<float> boxAverageSampleBySample (const std::vector<float>& ring, int newest, int decimation, int numPoints)
    {
        std::vector<float> points ((size_t) numPoints);
        auto index = newest;

        for (int i = 0; i < numPoints; ++i)
        {
            float sum = 0.0f;

            for (int j = 0; j < decimation; ++j)
            {
                sum += ring[(size_t) index];
                index = index == 0 ? (int) ring.size() - 1 : index - 1;
            }

            // Filled from the back, so the group holding the newest samples becomes the last point
            // and the oldest group the first.
            points[(size_t) (numPoints - 1 - i)] = sum / (float) decimation;
        }

        return points;
    }
}

// In the tie case 5, 7, 7, 5, 5: after 5, 7 the counts tie and 5 stays; after 5, 7, 7 the lag 7
// leads; after 5, 7, 7, 5 they tie again and 7 stays, because it was the lag already reported.
TEST (LatencyEstimator, FindsTheLagOfEachBlockAndKeepsItsStatistics)
{
    struct Case
    {
        const char* name;
        std::vector<int> blockLags;               // or silent / processedMuted
        std::vector<int> expectedMostFrequent;    // after each block
        std::vector<int> expectedSmoothed;        // after each block; empty: not checked
    };

    const Case cases[] = {
        { "identical noise",                     { 0 },                  { 0 },                   { 0 } },
        { "processed delayed by 1000",           { 1000 },               { 1000 },                { 1000 } },
        { "processed leading by 300",            { -300 },               { -300 },                { -300 } },
        // The ends of the window: 512 - 2048 and 512 + 2047.
        { "the most leading lag the window holds", { -1536 },            { -1536 },               { -1536 } },
        { "the longest lag the window holds",    { 2559 },               { 2559 },                { 2559 } },
        { "silent blocks change nothing",        { 1000, silent, silent }, { 1000, 1000, 1000 },  { 1000, 1000, 1000 } },
        { "a block muted after the chain gives no lag", { 40, processedMuted }, { 40, 40 },       { 40, 40 } },
        { "a tie keeps the older lag",           { 5, 7, 7, 5, 5 },      { 5, 5, 7, 7, 5 },       {} },
        // 100, then 100 x 20/21 + 121/21 = 101, then 101 x 20/21 + 121/21 = 101.95
        { "smoothing blends in 1/21 of each lag", { 100, 121, 121 },     { 100, 100, 121 },       { 100, 101, 102 } },
        { "nothing found yet is lag 0",          { silent },             { 0 },                   { 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LatencyEstimator estimator;
        // A single noise source runs through all blocks of a case; only its lag and the mute
        // change between blocks.
        DelayedNoisePair noise (0);
        const std::vector<float> zeros (longBlock, 0.0f);
        juce::int64 expectedAnalysed = 0, expectedEstimates = 0;

        for (size_t block = 0; block < c.blockLags.size(); ++block)
        {
            const auto lag = c.blockLags[block];
            const auto hasLag = lag != silent && lag != processedMuted;
            // Taken before the block so a silent block can be shown to leave the ring exactly as
            // it was.
            const auto ringBefore = ringCopy (estimator);

            // Sentinel cases still produce noise, at lag 0. A silent block then replaces both
            // sides with zeros, while processedMuted silences only the processed side.
            noise.setLag (hasLag ? lag : 0);
            noise.muteProcessed (lag == processedMuted);
            noise.next (longBlock);

            const auto* bypassed = lag == silent ? zeros.data() : noise.getBypassed();
            const auto* processed = lag == silent ? zeros.data() : noise.getProcessed();

            // process returns the most frequent lag first and the smoothed lag second.
            const auto [mostFrequent, smoothed] = estimator.process (processed, bypassed, longBlock);
            EXPECT_EQ (mostFrequent, c.expectedMostFrequent[block]) << "block " << block;

            if (! c.expectedSmoothed.empty())
                EXPECT_EQ (smoothed, c.expectedSmoothed[block]) << "block " << block;

            // A silent block does not enter the rings; a block with signal on one side
            // only does, but gives no estimate.
            if (lag == silent)
                EXPECT_EQ (ringCopy (estimator), ringBefore) << "block " << block;
            else
                expectedAnalysed += longBlock;

            // Only blocks with a real lag count as estimates; a processedMuted block counts as
            // analysed samples but not as an estimate.
            expectedEstimates += hasLag ? 1 : 0;
            EXPECT_EQ (estimator.getAnalysedSamples(), expectedAnalysed);
            EXPECT_EQ (estimator.getNumEstimates(), expectedEstimates);
        }
    }
}

TEST (LatencyEstimator, RingAndDecimationFollowTheSampleRate)
{
    struct Case { double sampleRate; int ringLength; int decimation; };

    // 2 x rate + 4096 samples; one decimated window of 4096 points covers the ring.
    const Case cases[] = {
        { 44100.0, 92296, 23 },
        { 48000.0, 100096, 25 },
        { 96000.0, 196096, 48 },
        { 0.0, 4096, 1 },
        { 1.0e9, 2 * 768000 + 4096, 376 },
    };

    // Ring length is twice the rate plus 4096. For example, 44100 gives 88200 + 4096 = 92296, and
    // 92296 / 4096 = 22.5, which rounds up to a decimation of 23. A rate of 1e9 is expected to be
    // treated as 768000: 2 × 768000 + 4096 = 1540096, which is exactly 376 × 4096.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        LatencyEstimator estimator;
        estimator.prepareToPlay (c.sampleRate);
        EXPECT_EQ (estimator.getRingLength(), c.ringLength);
        // prepareToPlay alone leaves the decimation at 1; only prepareForMeasurement raises it.
        EXPECT_EQ (estimator.getDecimation(), 1);

        EXPECT_EQ (estimator.prepareForMeasurement ((float) c.sampleRate), c.decimation);
        EXPECT_EQ (estimator.getDecimation(), c.decimation);
        EXPECT_EQ (estimator.getRingLength(), c.ringLength);
        // The decimated window must reach across the whole ring, or lags near its far end could
        // not be found.
        EXPECT_GE (c.decimation * LatencyEstimator::fftSize, c.ringLength);
    }
}

TEST (LatencyEstimator, CoarseSearchThenFineSearchFindLagsBeyondTheFineWindow)
{
    struct Case { double sampleRate; int lag; };
    const Case cases[] = { { 44100.0, 20000 }, { 48000.0, 20000 }, { 44100.0, 45000 }, { 48000.0, 3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sampleRate) + " Hz, lag " + juce::String (c.lag));
        LatencyEstimator estimator;
        estimator.prepareToPlay (c.sampleRate);
        DelayedNoisePair noise (c.lag);

        // Feeds whole blocks of 512 until at least the requested time is covered. At 44100 Hz, 2.0
        // seconds is 88200 samples, which takes 173 blocks, or 88576 samples. The lambda returns
        // the most frequent lag after the last block.
        const auto feed = [&] (double seconds)
        {
            std::pair<int, int> result;
            for (int done = 0; done < (int) (seconds * c.sampleRate); done += 512)
            {
                noise.next (512);
                result = estimator.process (noise.getProcessed(), noise.getBypassed(), 512);
            }
            return result.first;
        };

        const auto decimation = estimator.prepareForMeasurement ((float) c.sampleRate);
        const auto coarse = feed (2.0);
        // The coarse lag lies on the decimated grid, so it may miss the true lag by up to one
        // decimation step (23 samples at 44100 Hz).
        EXPECT_LE (std::abs (coarse - c.lag), decimation);

        // Restarting around the coarse lag drops back to decimation 1, centred on roughOffset, so
        // the fine search can land on the exact lag.
        estimator.restart (coarse);
        EXPECT_EQ (estimator.getDecimation(), 1);
        EXPECT_EQ (estimator.roughOffset.get(), coarse);
        EXPECT_EQ (feed (1.0), c.lag);
    }
}

// A prepared estimator does not clear its rings: what they held before must not reach an
// estimate. One whose rings (and group means) held other noise estimates block by block as
// a fresh one does, while decimating and in a fine search, both while their windows still
// reach back past what was written.
TEST (LatencyEstimator, WhatTheRingsHeldBeforePrepareNeverReachesAnEstimate)
{
    constexpr float sampleRate = 44100.0f;
    LatencyEstimator fresh, reused;
    DelayedNoisePair before (3000, longBlock, 1.0f, 2);
    // 24 blocks of 8192 samples (196608) exceed the 92296-sample ring, so stale noise fills every
    // slot before the comparison starts.
    reused.prepareForMeasurement (sampleRate);

    for (int i = 0; i < 24; ++i)
    {
        before.next (longBlock);
        reused.process (before.getProcessed(), before.getBypassed(), longBlock);
    }

    // Confirms that stale data really reaches the far end of the ring, where an unwritten zero
    // would prove nothing.
    ASSERT_NE (reused.getRingProcessed()[reused.getRingLength() - 1], 0.0f);

    DelayedNoisePair noise (1000);
    int differing = 0;

    const auto feed = [&] (int numBlocks)
    {
        for (int i = 0; i < numBlocks; ++i)
        {
            noise.next (512);
            // The smoothed lag stays over a prepare until the first estimate: only the most
            // frequent lag is compared, and an estimate of each block.
            differing += fresh.process (noise.getProcessed(), noise.getBypassed(), 512).first
                      != reused.process (noise.getProcessed(), noise.getBypassed(), 512).first;
            differing += fresh.getNumEstimates() != reused.getNumEstimates();
            // estimateLag is compared as well, so stale ring data cannot show up there either.
            differing += fresh.estimateLag() != reused.estimateLag();
        }
    };

    for (auto* e : { &fresh, &reused })
        e->prepareForMeasurement (sampleRate);

    // Four blocks of 512 while decimating fill only 2048 samples, far short of the ring, so the
    // decimated window still reaches back into stale data.
    feed (4);

    for (auto* e : { &fresh, &reused })
        e->restart (1000);

    // Twenty blocks of 512 in the fine search leave the window reaching back past what was written
    // since the restart.
    feed (20);
    EXPECT_EQ (differing, 0);
    EXPECT_EQ (fresh.getNumEstimates(), 20);
}

// With no roughOffset the fine window stays close to zero. A lag of 20000 lies well past the
// window's end at 2559, so 200 blocks (102400 samples) of it must never report 20000.
TEST (LatencyEstimator, FineSearchWithoutOffsetCannotReachALongLag)
{
    LatencyEstimator estimator;
    DelayedNoisePair noise (20000);

    for (int i = 0; i < 200; ++i)
    {
        noise.next (512);
        EXPECT_NE (estimator.process (noise.getProcessed(), noise.getBypassed(), 512).first, 20000);
    }
}

TEST (LatencyEstimator, BoxAveragingInRunsMatchesAveragingSampleBySample)
{
    struct Case { int ringLength; int decimation; int newest; };

    // Including windows longer than the ring, which read its newest samples twice.
    const Case cases[] = {
        { 92296, 23, 0 }, { 92296, 23, 50000 }, { 92296, 23, 92295 },
        { 100096, 25, 12345 }, { 4096, 1, 17 }, { 5000, 3, 4999 }, { 5000, 3, 2 }, { 4100, 7, 6 },
        { 4100, 7, 5 },
    };

    // A fixed seed keeps the ring contents, and so the rounding in each case, the same on every
    // run.
    juce::Random random (7);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.ringLength) + " / " + juce::String (c.decimation) + " from " + juce::String (c.newest));

        // Mixed magnitudes make the result depend on the order of the additions.
        std::vector<float> ring ((size_t) c.ringLength);
        // nextInt (7) gives exponents from -3 to 3, so samples range over six orders of magnitude
        // and any reordering of the additions changes the low bits.
        for (auto& sample : ring)
            sample = (random.nextFloat() - 0.5f) * std::pow (10.0f, (float) random.nextInt (7) - 3.0f);

        std::vector<float> points (LatencyEstimator::fftSize);
        LatencyEstimator::boxAverage (ring.data(), c.ringLength, c.newest, c.decimation, points.data(), LatencyEstimator::fftSize);

        const auto expected = boxAverageSampleBySample (ring, c.newest, c.decimation, LatencyEstimator::fftSize);
        // Compared bit for bit rather than within a tolerance, so boxAverage must add in exactly
        // the reference's order.
        EXPECT_EQ (0, std::memcmp (points.data(), expected.data(), points.size() * sizeof (float)));
    }
}

TEST (LatencyEstimator, RequestsAreCarriedOutByTheNextBlock)
{
    struct Case
    {
        const char* name;
        std::function<void (LatencyEstimator&)> raise;
        std::function<void (const LatencyEstimator&)> check;
        bool wouldUndoAMeasurement;
    };

    const Case cases[] = {
        { "restart around a lag",
          [] (auto& e) { e.requestRestart (700); },
          [] (const auto& e) { EXPECT_EQ (e.roughOffset.get(), 700);
                               // Restart keeps the analysed-sample count of the two noise blocks;
                               // the silent block after it adds nothing.
                               EXPECT_EQ (e.getAnalysedSamples(), 2 * longBlock); },
          true },
        { "reset the statistics",
          [] (auto& e) { e.resetRequest.exchange (true); },
          [] (const auto& e) { EXPECT_EQ (e.getAnalysedSamples(), 0);
                               EXPECT_EQ (e.roughOffset.get(), 10);
                               // A reset clears the statistics but leaves roughOffset and the
                               // rings as they were.
                               EXPECT_NE (e.getRingProcessed()[100], 0.0f); },
          false },
        { "prepare again",
          [] (auto& e) { e.requestPrepare(); },
          [] (const auto& e) { EXPECT_EQ (e.getAnalysedSamples(), 0);
                               EXPECT_EQ (e.roughOffset.get(), 0);
                               EXPECT_EQ (e.getRingLength(), 92296);
                               // After a prepare the ring is sized again and nothing counts as
                               // written, so stale data cannot be read as new.
                               EXPECT_EQ (e.getRingWritten(), 0); },
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        const std::vector<float> zeros (longBlock, 0.0f);

        // Raised before a measurement starts, a request that would undo its preparation
        // is overtaken by it.
        if (c.wouldUndoAMeasurement)
        {
            LatencyEstimator measuring;
            c.raise (measuring);
            measuring.prepareForMeasurement (44100.0f);
            measuring.process (zeros.data(), zeros.data(), longBlock);
            // The decimation of 23 set by prepareForMeasurement must survive the block that takes
            // the earlier request.
            EXPECT_EQ (measuring.getDecimation(), 23);
        }

        LatencyEstimator estimator;
        // A rough offset of 10 is set with a noise lag of 40, so the offset must be applied and
        // still reach the exact lag.
        estimator.roughOffset = 10;
        DelayedNoisePair noise (40);
        noise.next (longBlock);
        estimator.process (noise.getProcessed(), noise.getBypassed(), longBlock);
        noise.next (longBlock);
        ASSERT_EQ (estimator.process (noise.getProcessed(), noise.getBypassed(), longBlock).first, 40);

        // Taken even by a silent block; each of them starts the statistics afresh.
        c.raise (estimator);
        // In the earlier test silent blocks change nothing, yet this one takes the request and
        // reports lag 0.
        EXPECT_EQ (estimator.process (zeros.data(), zeros.data(), longBlock).first, 0);
        c.check (estimator);
    }
}

TEST (LatencyEstimator, ExtremeRoughOffsetsAndBlocksStayContained)
{
    DelayedNoisePair noise (0);

    // A ring full of noise correlates with itself at any offset.
    LatencyEstimator farOffset;
    // A rate of 0 gives the smallest ring, 4096 samples, so short blocks can push it to its edges.
    farOffset.prepareToPlay (0.0);
    farOffset.restart (std::numeric_limits<int>::max());
    noise.next (longBlock);
    // At lag 0 both sides carry the same noise, so any offset, even the largest int, is expected
    // to come back unchanged and not overflow.
    EXPECT_EQ (farOffset.process (noise.getProcessed(), noise.getBypassed(), longBlock).first, std::numeric_limits<int>::max());

    // A block longer than the ring leaves its newest samples in it.
    LatencyEstimator longBlocks;
    longBlocks.prepareToPlay (0.0);
    noise.setLag (100);
    noise.next (16384);
    EXPECT_EQ (longBlocks.process (noise.getProcessed(), noise.getBypassed(), 16384).first, 100);
    // 16384 is four times the 4096-sample ring, so after wrapping, the block's last sample lands
    // in the ring's last slot.
    EXPECT_EQ (longBlocks.getRingProcessed()[4095], noise.getProcessed()[16383]);

    // An empty block is no estimate.
    EXPECT_EQ (longBlocks.process (noise.getProcessed(), noise.getBypassed(), 0).first, 100);
    // An empty block changes neither counter: analysed samples stay at 16384 and estimates at 1.
    EXPECT_EQ (longBlocks.getAnalysedSamples(), 16384);
    EXPECT_EQ (longBlocks.getNumEstimates(), 1);
}
