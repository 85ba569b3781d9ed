/*
 * For mono and stereo, a connected pair is set up so that the post takes its left-minus-right
 * difference path, a latency of 300 and a pending gain-match request. Blocks of several sizes then
 * run through both roles, and a bypassed post block follows, each of which must allocate nothing.
 */
#include "support/AllocationCounter.h"
#include "support/ProcessorPair.h"

#include <gtest/gtest.h>

TEST (ProcessorRealtimeSafety, NoAllocationInAnyBlockOfEitherRole)
{
    for (int channels : { 1, 2 })
    {
        ProcessorPair pair (channels, 48000.0, 512, channels);
        pair.post.settings.outChannelMode = outChannelLeftMinusRight;
        pair.post.settings.outMixMode = outMixDifference;
        pair.post.settings.usedLatency = 300;
        pair.post.resetGainMatchRequest = true;
        pair.connect();

        // A block four times the announced size, then odd sizes.
        for (int size : { 512, 2048, 4 * 4096 + 17, 1, 333 })
        {
            // The buffer is built before any counter exists, so its own allocation is never
            // counted.
            juce::AudioBuffer<float> block (channels, size);
            block.clear();
            // A single nonzero sample gives the processors a signal rather than only silence.
            block.setSample (0, 0, 0.5f);
            juce::MidiBuffer midi;

            for (auto* processor : { &pair.pre, &pair.post })
            {
                // A fresh counter for each processor keeps each count to that one call.
                AllocationCounter counter;
                processor->processBlock (block, midi);
                EXPECT_EQ (counter.getCount(), 0) << (processor == &pair.pre ? "pre" : "post") << ", block of " << size;
            }
        }

        juce::AudioBuffer<float> block (channels, 512);
        juce::MidiBuffer midi;
        AllocationCounter counter;
        pair.post.processBlockBypassed (block, midi);
        EXPECT_EQ (counter.getCount(), 0);
    }
}
