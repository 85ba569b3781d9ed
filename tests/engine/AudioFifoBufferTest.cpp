/*
 * Checks a multichannel frame queue by writing numbered ramps into it and reading them back on
 * channel 0, or discarding them. The helpers give every frame its own number plus a million per
 * channel, so each value read back names the frame and the channel it came from. The tests cover
 * how full the queue can get with and without overwrite, reads that deliver every requested frame
 * or none, order across many writes, reset, discarding through null destinations, and writes with
 * fewer channels than the queue has.
 */
#include "engine/AudioFifoBuffer.h"

#include <gtest/gtest.h>

namespace
{
    // Frames numbered from 'first' on every channel, channel c offset by 1e6 * c.
    std::vector<std::vector<float>> ramp (int channels, int n, int first)
    {
        // Frame numbers in these tests stay far below 2^24, so first + i plus the channel offset
        // is an exact float and the tests can compare with EXPECT_EQ; frame 52 on channel 1 is
        // 1000052.
        std::vector<std::vector<float>> data ((size_t) channels, std::vector<float> ((size_t) n));
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < n; ++i)
                data[(size_t) c][(size_t) i] = (float) (first + i) + 1.0e6f * (float) c;
        return data;
    }

    int write (AudioFifoBuffer& fifo, int n, int first, bool overwrite)
    {
        auto data = ramp (fifo.getNumChannels(), n, first);
        std::vector<const float*> pointers;
        for (auto& d : data) pointers.push_back (d.data());
        return fifo.write (pointers.data(), (int) pointers.size(), n, overwrite);
    }

    // Reads n frames and returns the frame number seen on channel 0 (or -1 when nothing came).
    std::vector<float> read (AudioFifoBuffer& fifo, int n)
    {
        // The buffer is at least 44100 long because n may be -1, which asks for every ready frame,
        // and no queue here holds more than 44099.
        std::vector<float> out ((size_t) std::max (n, 44100), -1.0f);
        float* pointers[] = { out.data() };
        const auto got = fifo.read (pointers, 1, n);
        // Trimmed to the frames the queue handed over, so a refused read comes back empty.
        out.resize ((size_t) got);
        return out;
    }
}

TEST (AudioFifoBuffer, CapacityLimitsWithAndWithoutOverwrite)
{
    AudioFifoBuffer fifo (2, true);
    EXPECT_EQ (fifo.readFrame(), nullptr);
    EXPECT_TRUE (read (fifo, 1).empty());

    EXPECT_EQ (write (fifo, 44099, 0, false), 44099);
    // The queue is full at 44099 frames, so with overwrite off one more frame is refused.
    EXPECT_EQ (write (fifo, 1, 44099, false), 0);
    EXPECT_EQ (fifo.getNumReady(), 44099);

    EXPECT_EQ (write (fifo, 1, 44099, true), 1);     // drops frame 0
    EXPECT_EQ (fifo.getNumReady(), 44099);
    EXPECT_EQ (fifo.readFrame()[0], 1.0f);

    AudioFifoBuffer empty (2, true);
    // A single write longer than the queue writes nothing, with or without overwrite.
    EXPECT_EQ (write (empty, 44100, 0, false), 0);
    EXPECT_EQ (write (empty, 44100, 0, true), 0);
}

TEST (AudioFifoBuffer, ReadsAreAllOrNothingAndKeepOrderAcrossTheWrap)
{
    AudioFifoBuffer fifo (2);
    int next = 0, expected = 0;

    for (int round = 0; round < 200; ++round)
    {
        // Block sizes run from 37 to 936 frames, so reads and writes begin at many different
        // offsets in the queue.
        const int n = 37 + (round * 131) % 900;
        ASSERT_EQ (write (fifo, n, next, false), n);
        next += n;

        EXPECT_TRUE (read (fifo, fifo.getNumReady() + 1).empty());   // too many: nothing, queue unchanged
        const auto got = read (fifo, -1);                           // all ready frames
        ASSERT_EQ ((int) got.size(), n);
        for (auto v : got)
            ASSERT_EQ (v, (float) expected++);
    }
}

TEST (AudioFifoBuffer, OverwriteKeepsTheNewestFrames)
{
    AudioFifoBuffer fifo (1, true);
    for (int block = 0; block < 10; ++block)
        ASSERT_EQ (write (fifo, 10000, block * 10000, true), 10000);

    EXPECT_EQ (fifo.getNumReady(), 44099);
    const auto got = read (fifo, -1);
    ASSERT_EQ (got.size(), 44099u);
    // Ten writes of 10000 give frames 0 to 99999, and only the newest 44099 remain, so the oldest
    // is 100000 - 44099 = 55901.
    EXPECT_EQ (got.front(), (float) (100000 - 44099));
    EXPECT_EQ (got.back(), 99999.0f);
}

TEST (AudioFifoBuffer, ResetEmptiesAndNullDestinationsDiscard)
{
    AudioFifoBuffer fifo (4);
    write (fifo, 300, 0, false);
    EXPECT_EQ (fifo.read (nullptr, 4, 100), 100);
    // After 100 frames are discarded the oldest is frame 100, and channel 3 adds 3e6 to it.
    EXPECT_EQ (fifo.readFrame()[3], 100.0f + 3.0e6f);
    fifo.reset();
    EXPECT_EQ (fifo.getNumReady(), 0);
    EXPECT_EQ (fifo.readFrame(), nullptr);

    write (fifo, 5, 7, false);
    EXPECT_EQ (fifo.readFrame()[0], 7.0f);
}

TEST (AudioFifoBuffer, FewerChannelsThanTheQueueLeaveTheRestAsTheyWere)
{
    AudioFifoBuffer fifo (2, true);
    write (fifo, 4, 50, false);   // both channels
    fifo.read (nullptr, 2, -1);

    std::vector<float> mono (44099, 0.0f);   // wraps the queue, so slot 0 of channel 1 is reused
    for (int i = 0; i < 44099; ++i) mono[(size_t) i] = (float) -i;
    const float* one[] = { mono.data() };
    // Only channel 0 gets the mono ramp. From read position 4, the 44099 frames end at slot 2, so
    // channel 1 keeps whatever those slots held.
    ASSERT_EQ (fifo.write (one, 1, 44099, true), 44099);

    float left[44099], right[44099];
    float* both[] = { left, right };
    ASSERT_EQ (fifo.read (both, 2, 44099), 44099);
    EXPECT_EQ (left[10], -10.0f);
    EXPECT_EQ (right[0], 0.0f);                      // slot 4: never written on channel 1
    EXPECT_EQ (right[44098], 52.0f + 1.0e6f);        // slot 2: what channel 1 held there before
}
