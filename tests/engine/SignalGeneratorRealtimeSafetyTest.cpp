/*
 * This file first checks that AllocationCounter sees allocations made on its own thread. It then
 * checks that a file generator's blocks allocate nothing while a loader thread handles a long
 * file, a short one and a missing one, with a noise generator running alongside.
 */
#include "engine/SignalGenerator.h"
#include "support/AllocationCounter.h"
#include "support/AudioFileFixtures.h"

#include <gtest/gtest.h>

#include <thread>

TEST (AllocationCounter, CountsTheAllocationsOfItsOwnThread)
{
    long count = 0;
    {
        AllocationCounter counter;
        auto owned = std::make_unique<int> (1);
        std::thread ([] { auto elsewhere = std::make_unique<int> (2); }).join();   // counts one: the thread's state
        count = counter.getCount();
    }
    // Only at least one, from owned: starting the thread may add more here.
    EXPECT_GE (count, 1);

    if (AllocationCounter::countsMalloc())
    {
        AllocationCounter counter;
        juce::AudioBuffer<float> fromMalloc (2, 512);
        EXPECT_GE (counter.getCount(), 1);
    }
}

TEST (SignalGeneratorRealtimeSafety, BlocksAllocateNothingWhileFilesLoad)
{
    constexpr double fs = 48000.0;
    // The long file is 10 s at the block rate, with an impulse every 100 samples. The short one is
    // 0.1 s at another rate.
    const auto longFile = AudioFileFixtures::write ("long.wav", fs, 2, 480000, 32, [] (int n, int) { return n % 100 == 0 ? 0.5f : 0.0f; });
    const auto shortFile = AudioFileFixtures::write ("short.flac", 44100.0, 1, 4410, 16, [] (int, int) { return 0.25f; });

    SignalGeneratorParameter record, noiseRecord;
    SignalGenerator port1 (record), port2 (noiseRecord);
    port1.prepareToPlay (fs);
    port2.prepareToPlay (fs);

    // Records as the pre instance receives them, made before counting: they hold text.
    SignalGeneratorParameter choices[3];
    const juce::String paths[] = { longFile.getFullPathName(), shortFile.getFullPathName(), longFile.getFullPathName() + ".missing" };

    for (int i = 0; i < 3; ++i)
    {
        choices[i].sgType = signalTypeFile;
        choices[i].repeatIntervalSec = 1.0;
        choices[i].setFilename (paths[i]);
    }

    noiseRecord.sgType = signalTypeWhiteNoise;
    port2.restart();

    juce::AudioBuffer<float> block (2, 512);
    int blocksWithSound = 0;   // of port 1: files did arrive while counting

    // The counter starts after all setup, so only the switches and blocks count.
    AllocationCounter counter;

    for (const auto& choice : choices)
    {
        port1.reconfigure (choice);
        record = choice;
        port1.restart();

        // Blocks run on while the loader thread decodes, delivers and frees.
        for (int i = 0; i < 100; ++i)
        {
            block.clear();
            port1.generate (block, false);
            // Channel 0 is measured before port2 writes noise into the block, so only file sound
            // counts.
            blocksWithSound += block.getMagnitude (0, 0, 512) > 0.0f;
            port2.generate (block, true);
            // With 2 ms per block, each choice gets about 200 ms for the loader to deliver.
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    EXPECT_EQ (counter.getCount(), 0);
    // Sound in some block shows that a file did arrive while counting, so the zero above covers a
    // delivery.
    EXPECT_GT (blocksWithSound, 0);
}
