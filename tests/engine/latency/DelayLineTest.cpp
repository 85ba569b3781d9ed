/*
 * Checks that DelayLine<float> delays audio by a whole number of samples whatever the block size.
 * It also checks that a new delay starts from silence, that channels stay apart, and that a delay
 * it cannot hold is refused and the old one kept.
 */
#include "engine/latency/DelayLine.h"

#include <gtest/gtest.h>

namespace
{
    // Works on a copy of samples in blocks of blockSize, with a shorter last block: 7 samples in
    // blocks of 3 go in as 3, 3 and 1.
    std::vector<float> run (DelayLine<float>& line, std::vector<float> samples, int blockSize)
    {
        for (size_t start = 0; start < samples.size(); start += (size_t) blockSize)
        {
            float* channels[] = { samples.data() + start };
            line.process (channels, 1, (int) std::min ((size_t) blockSize, samples.size() - start));
        }
        return samples;
    }
}

TEST (DelayLine, DelaysByWholeSamplesInAnyBlockSize)
{
    for (int blockSize : { 1, 2, 3, 7 })
    {
        DelayLine<float> line;
        ASSERT_TRUE (line.setDelay (3));
        // The first three outputs are the zeros of the empty line.
        EXPECT_EQ (run (line, { 1, 2, 3, 4, 5, 6, 7 }, blockSize), (std::vector<float> { 0, 0, 0, 1, 2, 3, 4 }));
    }

    DelayLine<float> none;
    // A line with no delay set passes its input through unchanged.
    EXPECT_EQ (run (none, { 1, 2, 3 }, 2), (std::vector<float> { 1, 2, 3 }));
}

TEST (DelayLine, ChangingTheDelayClearsOldAudioAndChannelsStayApart)
{
    DelayLine<float> line;
    line.setDelay (4);
    std::vector<float> left { 1, 2, 3, 4, 5 }, right { -1, -2, -3, -4, -5 };
    float* channels[] = { left.data(), right.data() };
    line.process (channels, 2, 5);
    // The right channel carries only its own samples: with a delay of 4, only -1 comes out.
    EXPECT_EQ (right, (std::vector<float> { 0, 0, 0, 0, -1 }));

    line.setDelay (6);
    // Six zeros first, so no audio held from the earlier block comes out.
    EXPECT_EQ (run (line, std::vector<float> (8, 9.0f), 8), (std::vector<float> { 0, 0, 0, 0, 0, 0, 9, 9 }));

    line.setDelay (2);
    EXPECT_EQ (run (line, { 1, 1, 1 }, 3), (std::vector<float> { 0, 0, 1 }));
}

TEST (DelayLine, RefusesDelaysItCannotHold)
{
    DelayLine<float> line;
    line.setDelay (5);
    EXPECT_FALSE (line.setDelay (-1));
    EXPECT_FALSE (line.setDelay (DelayLine<float>::maxDelaySamples + 1));
    // A refused delay leaves the earlier delay of 5 in place.
    EXPECT_EQ (line.getDelay(), 5);
    EXPECT_TRUE (line.setDelay (DelayLine<float>::maxDelaySamples));
}
