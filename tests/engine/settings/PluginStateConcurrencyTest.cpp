#include "support/ProcessorPair.h"
#include "support/SettingsFixtures.h"

#include <gtest/gtest.h>

#include <limits>

#include <thread>

namespace
{
    // A post document whose parameter set 0 plays sines at 100 + k Hz on both ports,
    // with k in the file names too.
    std::string postDocument (int k)
    {
        SandwichParameterForSerialization settings;
        settings.isPre = false;
        auto& record = settings.modeParameterSets[0].sharedParameters;
        record.inputSwitchToSG = true;

        for (auto& port : record.generatorParameters)
        {
            port.sgType = signalTypeSine;
            port.frequency = 100 + k;
            port.level = 0.25;
            port.setFilename ("take " + juce::String (k));
        }

        return SettingsFixtures::documentOf (settings);
    }

    // The k of a record written by postDocument, or -1 when its fields disagree.
    int takeOf (const ParameterSharedBetweenBeforeAndAfter& record)
    {
        const auto k = (int) record.generatorParameters[0].frequency - 100;

        for (auto& port : record.generatorParameters)
            if (port.sgType != signalTypeSine || port.frequency != 100 + k || port.level != 0.25
                || port.getFilename() != "take " + juce::String (k))
                return -1;

        return record.inputSwitchToSG ? k : -1;
    }
}

// A pre instance plays its test signals on a thread standing in for the audio thread
// while the test's thread, as the host's message thread, loads post documents into it
// (making it a pre again each time: its connection keeps the pre slot meanwhile). Each
// loaded record must reach the playing generators whole, and be in place, and saved,
// when the load returns.
TEST (PluginStateConcurrency, StateLoadedIntoAPlayingPreReachesItsGeneratorsWhole)
{
    ProcessorPair pair (6, 48000.0, 256);
    pair.connect();
    pair.runBlock (pair.silence());   // the pre takes the record its partner published on connecting

    constexpr int numLoads = 200;
    std::vector<std::string> documents;

    for (int k = 1; k <= numLoads; ++k)
        documents.push_back (postDocument (k));

    std::atomic<bool> stop { false }, firstLoaded { false }, tornRecord { false };
    std::atomic<int> blocks { 0 };
    auto& pre = pair.pre;

    // Every load waits for a block to take its record, however long the machine stalls
    // this test's audio thread: a load that put it in place itself would write set 0
    // while this thread reads it below.
    pre.loadHandOverWaitMs = std::numeric_limits<int>::max();

    std::thread audioThread ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;

        while (! stop)
        {
            const bool expectLoadedRecord = firstLoaded;
            block.clear();
            pre.processBlock (block, midi);

            if (expectLoadedRecord && takeOf (pre.settings.getModeParameters (0).sharedParameters) < 0)
                tornRecord = true;

            ++blocks;
            std::this_thread::yield();
        }
    });

    // The first record of the documents, so that every block after it sees one of them.
    pre.setStateInformation (documents[0].data(), (int) documents[0].size());
    firstLoaded = true;

    for (int k = 1; k <= numLoads; ++k)
    {
        SCOPED_TRACE (k);
        pre.settings.isPre = true;
        const auto& document = documents[(size_t) k - 1];
        pre.setStateInformation (document.data(), (int) document.size());

        EXPECT_FALSE (pre.settings.isPre.get());
        EXPECT_EQ (takeOf (pre.settings.getModeParameters (0).sharedParameters), k);

        if (k % 50 == 0)
        {
            const auto saved = SettingsFixtures::stateOf (pre);
            EXPECT_TRUE (saved.toString().contains ("filename=\"take " + juce::String (k) + "\""));
        }
    }

    stop = true;
    audioThread.join();

    EXPECT_FALSE (tornRecord.load());
    EXPECT_GT (blocks.load(), numLoads);
    EXPECT_EQ (pre.connection.getState(), connectionConnected);
}
