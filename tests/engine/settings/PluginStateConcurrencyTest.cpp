#include "support/AudioThreadStandIn.h"
#include "support/ConnectedPartner.h"
#include "support/PrePathProbe.h"
#include "support/SettingsFixtures.h"

#include <gtest/gtest.h>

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
// loaded record must be in place, and saved, when the load returns, and the generators,
// reading set 0 inside the pre path, must only ever find whole records.
TEST (PluginStateConcurrency, StateLoadedIntoAPlayingPreReachesItsGeneratorsWhole)
{
    constexpr int numLoads = 200;
    std::vector<std::string> documents;

    for (int k = 1; k <= numLoads; ++k)
        documents.push_back (postDocument (k));

    std::atomic<bool> firstLoaded { false }, tornRecord { false };
    std::atomic<int> passesAfterFirstLoad { 0 };
    const ParameterSharedBetweenBeforeAndAfter* setZero = nullptr;

    PrePathProbe pre ([&]
    {
        if (! firstLoaded)
            return;

        if (takeOf (*setZero) < 0)
            tornRecord = true;

        ++passesAfterFirstLoad;
    });

    setZero = &pre.settings.getModeParameters (analysisModeSpectrum).sharedParameters;
    pre.settings.isPre = true;
    pre.settings.group = 6;
    ConnectedPartner post (pre, 48000.0, 256);
    AudioThreadStandIn audioThread (pre, 256);
    audioThread.waitForBlocks (2);   // the pre takes the record its partner published on connecting

    // The first record of the documents, so that every pass after it sees one of them.
    pre.setStateInformation (documents[0].data(), (int) documents[0].size());
    firstLoaded = true;

    for (int k = 1; k <= numLoads; ++k)
    {
        SCOPED_TRACE (k);
        pre.settings.isPre = true;
        audioThread.waitForBlocks (2);   // at least one of them plays the record loaded before

        const auto& document = documents[(size_t) k - 1];
        pre.setStateInformation (document.data(), (int) document.size());

        EXPECT_FALSE (pre.settings.isPre.get());
        EXPECT_EQ (takeOf (*setZero), k);

        if (k % 50 == 0)
        {
            const auto saved = SettingsFixtures::stateOf (pre);
            EXPECT_TRUE (saved.toString().contains ("filename=\"take " + juce::String (k) + "\""));
        }
    }

    audioThread.stop();

    EXPECT_FALSE (tornRecord.load());
    EXPECT_GE (passesAfterFirstLoad.load(), numLoads);
    EXPECT_EQ (pre.connection.getState(), connectionConnected);
}
