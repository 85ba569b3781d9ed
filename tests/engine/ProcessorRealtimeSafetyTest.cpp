#include "support/ProcessorPair.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

// Every allocation of this test program passes through here; while a thread counts,
// its allocations are tallied.
namespace
{
    thread_local bool countingThisThread = false;
    thread_local int allocationsCounted = 0;

    struct ScopedAllocationCount
    {
        ScopedAllocationCount()  { allocationsCounted = 0; countingThisThread = true; }
        ~ScopedAllocationCount() { countingThisThread = false; }
        int count() const        { return allocationsCounted; }
    };
}

void* operator new (std::size_t size)
{
    if (countingThisThread)
        ++allocationsCounted;

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)                 { return operator new (size); }
void operator delete (void* p) noexcept                 { std::free (p); }
void operator delete[] (void* p) noexcept               { std::free (p); }
void operator delete (void* p, std::size_t) noexcept    { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept  { std::free (p); }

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
            juce::AudioBuffer<float> block (channels, size);
            block.clear();
            block.setSample (0, 0, 0.5f);
            juce::MidiBuffer midi;

            for (auto* processor : { &pair.pre, &pair.post })
            {
                ScopedAllocationCount counter;
                processor->processBlock (block, midi);
                EXPECT_EQ (counter.count(), 0) << (processor == &pair.pre ? "pre" : "post") << ", block of " << size;
            }
        }

        ScopedAllocationCount counter;
        juce::AudioBuffer<float> block (channels, 512);
        juce::MidiBuffer midi;
        pair.post.processBlockBypassed (block, midi);
        EXPECT_EQ (counter.count(), 0);
    }
}
