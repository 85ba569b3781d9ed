#include "support/AudioThreadStandIn.h"
#include "support/BlockingStandIn.h"
#include "support/ConnectedPartner.h"
#include "support/PrePathProbe.h"
#include "support/ProcessorPair.h"
#include "support/SettingsFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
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

        settings.hammersteinParameter.maxHarmonics = 6;   // read last of all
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
// reading set 0 inside the pre path, must only ever find whole records. Some hosts go on
// calling blocks after releaseResources: such a pre plays as well.
TEST (PluginStateConcurrency, StateLoadedIntoAPlayingPreReachesItsGeneratorsWhole)
{
    constexpr int numLoads = 200;
    std::vector<std::string> documents;

    for (int k = 1; k <= numLoads; ++k)
        documents.push_back (postDocument (k));

    for (const bool released : { false, true })
    {
        SCOPED_TRACE (released ? "released by the host" : "prepared");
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

        if (released)
            pre.releaseResources();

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
}

// The host has released a pre instance but still calls its blocks; one of them is inside
// the pre path, about to take up a record its post has just published, when a post
// document is loaded. The loaded record, not the published one, is set 0 once the load
// returns, and it is what the instance, now a post, hands its own pre on connecting.
TEST (PluginStateConcurrency, ARecordLoadedIntoAReleasedPreThatStillPlaysSurvivesAndIsUsed)
{
    BlockingStandIn hold;
    std::atomic<bool> holdNextPass { false };
    PrePathProbe instance ([&]
    {
        if (holdNextPass.exchange (false))
            hold.block();
    });

    instance.settings.isPre = true;
    instance.settings.group = 6;
    ConnectedPartner partner (instance, 48000.0, 256);
    AudioThreadStandIn audioThread (instance, 256);
    audioThread.waitForBlocks (2);   // the record published on connecting is taken up
    instance.releaseResources();

    // Published while the block is held, before it takes its command word.
    holdNextPass = true;
    hold.waitUntilBlocked();
    ParameterSharedBetweenBeforeAndAfter published;
    published.generatorParameters[0].sgType = signalTypeSine;
    published.generatorParameters[0].frequency = 330.0;
    ASSERT_TRUE (partner.partner.publishSharedParameters (published, sharedParametersChanged));

    const auto document = postDocument (7);
    std::thread messageThread ([&] { instance.setStateInformation (document.data(), (int) document.size()); });

    // Once the load has read the whole document, the held block goes on.
    while (instance.settings.hammersteinParameter.maxHarmonics.get() != 6)
        std::this_thread::yield();

    hold.release();
    messageThread.join();
    audioThread.stop();

    const auto& setZero = instance.settings.getModeParameters (analysisModeSpectrum).sharedParameters;
    EXPECT_EQ (takeOf (setZero), 7);

    // The partner becomes the pre of the instance's group (the document's) and connects
    // with the instance, a post now.
    partner.partner.setRole (true);
    partner.partner.settings.group = instance.settings.group.get();
    ProcessorPair::connect (partner.partner, instance);
    juce::AudioBuffer<float> block (2, 256);
    block.clear();
    juce::MidiBuffer midi;
    partner.partner.processBlock (block, midi);
    EXPECT_EQ (takeOf (partner.partner.settings.getModeParameters (analysisModeSpectrum).sharedParameters), 7);
    EXPECT_GT (block.getMagnitude (0, 256), 0.1f);
}

// The host's audio thread plays a pair through a chain of 1000 samples in blocks of 64
// while its message thread loads states of latency 1000 and 500 in turn, hundreds of
// times. Whenever the audio thread takes the reset a load of 1000 raises, it must find
// 1000 in place: 40 blocks after such a load the null test is silent again.
TEST (PluginStateConcurrency, StatesLoadedWhileThePairPlaysLeaveTheLineAtTheirLatency)
{
    constexpr int chainLatency = 1000, otherLatency = 500, blockSize = 64, numCycles = 500;
    ProcessorPair pair (3, 48000.0, blockSize);
    DelayLine<float> chain { 2 };
    chain.setDelay (chainLatency);
    pair.chainUnderTest = [&chain] (juce::AudioBuffer<float>& b) { chain.process (b.getArrayOfWritePointers(), b.getNumChannels(), b.getNumSamples()); };

    auto& settings = pair.post.settings;
    settings.outMixMode = outMixDifference;
    settings.usedLatency = chainLatency;   // taken up by the first connected block
    settings.getModeParameters (settings.analysisMode).sharedParameters.inputSwitchToSG = false;
    pair.connect();
    pair.post.feedIn.restartRequest = false;
    pair.post.feedIn.position = 1u << 30;

    const auto aligned = SettingsFixtures::stateOf (pair.post).toString();
    ASSERT_TRUE (aligned.contains ("usedLatency=\"1000\""));
    const auto documents = std::array<std::string, 2> {
        aligned.toStdString(),
        aligned.replace ("usedLatency=\"1000\"", "usedLatency=\"" + juce::String (otherLatency) + "\"").toStdString() };

    std::atomic<bool> stopRequested { false };
    std::atomic<int> blocksPlayed { 0 };
    std::atomic<float> lastPeak { -1.0f };

    // Noise on the right channel only: the latency estimator, which listens to the left,
    // rests, and the test can play many blocks.
    std::thread audioThread ([&]
    {
        juce::Random random (7);
        juce::AudioBuffer<float> input (2, blockSize);
        input.clear();

        while (! stopRequested.load())
        {
            for (int i = 0; i < blockSize; ++i)
                input.setSample (1, i, random.nextFloat() - 0.5f);

            lastPeak.store (pair.runBlock (input).getMagnitude (0, blockSize), std::memory_order_relaxed);
            blocksPlayed.fetch_add (1, std::memory_order_release);
        }
    });

    const auto waitForBlocks = [&] (int count)
    {
        const auto target = blocksPlayed.load() + count;

        while (blocksPlayed.load (std::memory_order_acquire) < target)
            std::this_thread::yield();
    };

    const auto load = [&] (const std::string& document) { pair.post.setStateInformation (document.data(), (int) document.size()); };

    int misalignedLoads = 0;
    juce::String firstMisaligned;

    for (int cycle = 0; cycle < numCycles; ++cycle)
    {
        load (documents[1]);
        waitForBlocks (2);
        load (documents[0]);
        waitForBlocks (40);   // the line, reset at the latest by the second of them, is full after 16

        if (const auto peak = lastPeak.load(); peak != 0.0f && misalignedLoads++ == 0)
            firstMisaligned = "load " + juce::String (cycle) + ": peak " + juce::String (peak);
    }

    stopRequested = true;
    audioThread.join();

    EXPECT_EQ (misalignedLoads, 0) << "of " << numCycles << " loads of 1000; first " << firstMisaligned;
    EXPECT_EQ (pair.post.connection.getState(), connectionConnected);
}
