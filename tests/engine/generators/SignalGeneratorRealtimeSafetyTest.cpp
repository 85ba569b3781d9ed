#include "engine/generators/SignalGenerator.h"
#include "support/AllocationCounter.h"
#include "support/AudioFileFixtures.h"
#include "support/ProcessorPair.h"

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
    EXPECT_GE (count, 1);

    if (AllocationCounter::countsMalloc())
    {
        AllocationCounter counter;
        juce::AudioBuffer<float> fromMalloc (2, 512);
        EXPECT_GE (counter.getCount(), 1);
    }
}

TEST (SignalGeneratorRealtimeSafety, PreBlocksAllocateNothingWhileFilesLoad)
{
    const auto first = AudioFileFixtures::write ("first.wav", 44100.0, 2, 441000, 32, [] (int n, int) { return (float) (n % 50) / 100.0f; });
    const auto second = AudioFileFixtures::write ("second.ogg", 48000.0, 1, 48000, 16, [] (int n, int) { return n % 2 == 0 ? 0.3f : -0.3f; });

    ProcessorPair pair (4, 48000.0, 512, 2);
    auto& published = pair.post.settings.getModeParameters (analysisModeSpectrum).sharedParameters;
    published.inputSwitchToSG = true;
    published.generatorParameters[0].sgType = signalTypeFile;
    pair.connect();

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    long allocations = 0;
    int blocksWithSound[3] = {};   // the files did arrive while counting

    // Two files, then one that is missing, which silences Port 1 at once.
    const juce::File files[] = { first, second, first.getSiblingFile ("missing.wav") };

    for (int f = 0; f < 3; ++f)
    {
        const auto& file = files[f];

        // The post side publishes (not counted: that is the message thread's work).
        published.generatorParameters[0].setFilename (file.getFullPathName());
        pair.post.connectionStatusChanged (connectionConnected);

        // At least 150 blocks, and for the files that exist until they sound, however
        // slowly a loaded machine decodes them.
        const auto shouldSound = file.existsAsFile();

        for (int i = 0; i < 150 || (shouldSound && blocksWithSound[f] == 0); ++i)
        {
            block.clear();
            AllocationCounter counter;
            pair.pre.processBlock (block, midi);
            allocations += counter.getCount();
            blocksWithSound[f] += block.getMagnitude (0, 0, 512) > 0.0f;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (blocksWithSound[2], 0);
}
