#include "engine/pairing/GroupTables.h"
#include "support/MessageLoop.h"
#include "support/ProcessorPair.h"
#include "support/ScopedDumpFolder.h"
#include "support/SettingsFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
    // The plug-ins under test as a pure delay between the pre output and the post input.
    struct DelayingChain
    {
        explicit DelayingChain (int latency) { line.setDelay (latency); }

        void operator() (juce::AudioBuffer<float>& block)
        {
            line.process (block.getArrayOfWritePointers(), block.getNumChannels(), block.getNumSamples());
        }

        DelayLine<float> line { 2 };
    };

    // What the editor's latency button does.
    void requestMeasurement (ProcessorPair& pair)
    {
        pair.post.flushFifoRequest.exchange (true);
        GroupTables::getInstance().postCommand (pair.group, startNoiseBurst);
        pair.post.startLatencyMeasurementRequest.exchange (true);
    }

    int blocksFor (const ProcessorPair& pair, double seconds)
    {
        return (int) std::ceil (seconds * pair.sampleRate / pair.blockSize);
    }

    juce::AudioBuffer<float> noise (const ProcessorPair& pair, juce::Random& random)
    {
        juce::AudioBuffer<float> block (pair.numChannels, pair.blockSize);

        for (int c = 0; c < pair.numChannels; ++c)
            for (int i = 0; i < pair.blockSize; ++i)
                block.setSample (c, i, random.nextFloat() - 0.5f);

        return block;
    }

    float peakOf (const juce::AudioBuffer<float>& block)
    {
        return block.getMagnitude (0, block.getNumSamples());
    }

    // Configures a pair to output processed minus bypassed, with the pre instance
    // passing its input on; the user's earlier latency is 777, the rough offset 333.
    void setUp (ProcessorPair& pair)
    {
        auto& s = pair.post.settings;
        s.outMixMode = outMixDifference;
        s.usedLatency = 777;
        s.usedRoughLatencyOffset = 333;
        s.getModeParameters (s.analysisMode).sharedParameters.inputSwitchToSG = false;
        pair.connect();
        pair.post.feedIn.restartRequest = false;
        pair.post.feedIn.position = 1u << 30;
    }
}

// The measurement a user starts, through both processors and a chain that delays by L:
// the pre sends the noise burst, the post finds L and applies it, and the null test
// (difference output with the measured latency) is silent.
TEST (LatencyCompensation, MeasuresAndAppliesTheChainsLatencyThroughBothInstances)
{
    int group = 0;

    for (const auto sampleRate : { 44100.0, 48000.0 })
    {
        for (const auto blockSize : { 512, 1000 })
        {
            for (const auto latency : { 0, 1000, 20000 })
            {
                SCOPED_TRACE (juce::String (sampleRate) + " Hz, blocks of " + juce::String (blockSize) + ", latency " + juce::String (latency));
                ProcessorPair pair (group++ % numGroups, sampleRate, blockSize);
                DelayingChain chain (latency);
                float burstPeak = 0.0f;
                bool channelsDiffer = false;

                pair.chainUnderTest = [&] (juce::AudioBuffer<float>& block)
                {
                    if (pair.pre.measurementCountdown.get() > 0 || pair.post.measurementCountdown.get() > 0)
                    {
                        burstPeak = std::max (burstPeak, peakOf (block));
                        channelsDiffer |= std::memcmp (block.getReadPointer (0), block.getReadPointer (1), (size_t) blockSize * sizeof (float)) != 0;
                    }

                    chain (block);
                };

                setUp (pair);
                requestMeasurement (pair);
                const auto silence = pair.silence();

                for (int i = 0; i < blocksFor (pair, 4.0) + 1; ++i)
                    pair.runBlock (silence);

                EXPECT_LE (pair.post.measurementCountdown.get(), 0);
                EXPECT_LE (pair.pre.measurementCountdown.get(), 0);
                EXPECT_EQ (pair.post.settings.usedLatency.get(), latency);
                EXPECT_EQ (pair.post.measuredLatency.get(), latency);
                EXPECT_LE (std::abs (pair.post.settings.usedRoughLatencyOffset.get() - latency), sampleRate == 44100.0 ? 23 : 25);

                // The burst: -50 dBFS at most, reached within a hair, alike on both channels.
                EXPECT_LE (burstPeak, std::pow (10.0f, -2.5f));
                EXPECT_GT (burstPeak, 0.99f * std::pow (10.0f, -2.5f));
                EXPECT_FALSE (channelsDiffer);

                // The null test: once the input has filled the chain, the difference is silence.
                juce::Random random (1);

                for (int i = 0; i < blocksFor (pair, 1.0); ++i)
                    pair.runBlock (noise (pair, random));

                for (int i = 0; i < 10; ++i)
                {
                    const auto input = noise (pair, random);
                    ASSERT_EQ (peakOf (pair.runBlock (input)), 0.0f) << "block " << i;
                }
            }
        }
    }
}

// A state loaded while the pair plays (a preset recalled, a host's undo) delays the
// bypassed signal by its latency from the post's next block on, as the editor's latency
// entry does, and tells the pre instance nothing. Only a latency other than the one in
// use resets the line, which then starts empty: the same state handed back (an undo, a
// preset compared with itself) keeps the line and the audio in it, and the null test
// stays silent throughout.
TEST (LatencyCompensation, AStateLoadedWhileThePairPlaysAppliesItsLatency)
{
    ProcessorPair pair (4, 48000.0, 512);
    DelayingChain chain (1000);
    pair.chainUnderTest = std::ref (chain);
    setUp (pair);
    pair.post.settings.usedLatency = 0;   // taken up by the first connected block
    juce::Random random (3);

    for (int i = 0; i < 4; ++i)
        pair.runBlock (noise (pair, random));

    EXPECT_GT (peakOf (pair.runBlock (noise (pair, random))), 0.1f);   // not aligned: the full noise

    const auto document = SettingsFixtures::stateOf (pair.post).toString();
    ASSERT_TRUE (document.contains ("usedLatency=\"0\""));

    // Blocks of 512: a line that starts empty at 1000 is aligned from the third block on.
    struct Step { int latency; int firstSilentBlock; };   // -1: none of the blocks is silent
    const Step steps[] = { { 1000, 2 }, { 1000, 0 }, { 500, -1 }, { 1000, 2 }, { 1000, 0 } };

    for (const auto& step : steps)
    {
        SCOPED_TRACE ("usedLatency " + juce::String (step.latency) + " loaded");
        const auto utf8 = document.replace ("usedLatency=\"0\"", "usedLatency=\"" + juce::String (step.latency) + "\"").toStdString();
        pair.post.setStateInformation (utf8.data(), (int) utf8.size());
        EXPECT_EQ (pair.post.settings.usedLatency.get(), step.latency);
        EXPECT_EQ (GroupTables::getInstance().groupCommandWords[pair.group].load(), 0);

        for (int i = 0; i < 6; ++i)
        {
            const auto peak = peakOf (pair.runBlock (noise (pair, random)));

            if (step.firstSilentBlock >= 0 && i >= step.firstSilentBlock)
                ASSERT_EQ (peak, 0.0f) << "block " << i;
            else
                EXPECT_GT (peak, 0.1f) << "block " << i;
        }
    }
}

// Word 0x400: for 4 s the pre instance outputs and queues the same white noise on
// every channel, whatever its input, then passes its input on again.
TEST (LatencyCompensation, PreInstanceSendsTheNoiseBurstForFourSeconds)
{
    struct Case { double sampleRate; int blockSize; int numChannels; };
    const Case cases[] = { { 44100.0, 1000, 2 }, { 48000.0, 512, 2 }, { 48000.0, 441, 1 } };
    int group = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.sampleRate) + " Hz, blocks of " + juce::String (c.blockSize) + ", channels " + juce::String (c.numChannels));
        ProcessorPair pair (group++, c.sampleRate, c.blockSize, c.numChannels);
        setUp (pair);
        auto& queue = GroupTables::getInstance().groupFifos[pair.group];
        queue.reset();
        GroupTables::getInstance().postCommand (pair.group, startNoiseBurst);

        juce::AudioBuffer<float> queued (c.numChannels, c.blockSize);
        juce::MidiBuffer midi;
        const auto burstBlocks = (int) std::ceil (4.0 * c.sampleRate / c.blockSize);
        float peak = 0.0f;

        for (int i = 0; i <= burstBlocks; ++i)
        {
            auto block = pair.silence();

            for (int ch = 0; ch < c.numChannels; ++ch)
                juce::FloatVectorOperations::fill (block.getWritePointer (ch), 0.5f, c.blockSize);

            pair.pre.processBlock (block, midi);
            ASSERT_EQ (queue.read (queued.getArrayOfWritePointers(), c.numChannels, c.blockSize), c.blockSize);

            for (int ch = 0; ch < c.numChannels; ++ch)
                ASSERT_EQ (0, std::memcmp (queued.getReadPointer (ch), block.getReadPointer (ch), (size_t) c.blockSize * sizeof (float)));

            if (i == burstBlocks)
            {
                EXPECT_EQ (block.findMinMax (0, 0, c.blockSize), juce::Range<float> (0.5f, 0.5f));
                break;
            }

            for (int ch = 1; ch < c.numChannels; ++ch)
                ASSERT_EQ (0, std::memcmp (block.getReadPointer (ch), block.getReadPointer (0), (size_t) c.blockSize * sizeof (float)));

            peak = std::max (peak, peakOf (block));
        }

        EXPECT_LE (peak, std::pow (10.0f, -2.5f));
        EXPECT_GT (peak, 0.99f * std::pow (10.0f, -2.5f));
    }
}

// At 192 kHz a chain of 60000 samples gives a rough offset beyond what the rough offset
// box takes. The state keeps it, so the same session reloaded tracks the chain's
// latency again around it.
TEST (LatencyCompensation, ARoughOffsetFoundAtAHighRateSurvivesTheState)
{
    constexpr double sampleRate = 192000.0;
    constexpr int blockSize = 2048, latency = 60000, group = 6;
    juce::MemoryBlock state;
    int foundOffset = 0;

    {
        ProcessorPair pair (group, sampleRate, blockSize);
        DelayingChain chain (latency);
        pair.chainUnderTest = [&] (juce::AudioBuffer<float>& block) { chain (block); };
        setUp (pair);
        requestMeasurement (pair);

        for (int i = 0; i < blocksFor (pair, 4.0) + 1; ++i)
            pair.runBlock (pair.silence());

        ASSERT_EQ (pair.post.settings.usedLatency.get(), latency);
        foundOffset = pair.post.settings.usedRoughLatencyOffset.get();
        ASSERT_GT (foundOffset, 44099);
        state = SettingsFixtures::stateOf (pair.post);
    }

    ProcessorPair pair (group, sampleRate, blockSize);
    DelayingChain chain (latency);
    pair.chainUnderTest = [&] (juce::AudioBuffer<float>& block) { chain (block); };
    pair.post.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (pair.post.settings.usedRoughLatencyOffset.get(), foundOffset);

    pair.connect();
    juce::Random random (1);

    for (int i = 0; i < blocksFor (pair, 2.5); ++i)
        pair.runBlock (noise (pair, random));

    EXPECT_EQ (pair.post.measuredLatency.get(), latency);
}

TEST (LatencyCompensation, AMeasurementWithoutSignalLeavesTheUsersLatency)
{
    struct Case
    {
        const char* name;
        bool burstRequested;
        std::function<void (juce::AudioBuffer<float>&)> chain;
    };

    const Case cases[] = {
        { "plug-ins that mute the noise", true, [] (juce::AudioBuffer<float>& b) { b.clear(); } },
        { "a pre instance that sends no noise", false, [] (juce::AudioBuffer<float>&) {} },
    };

    int group = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessorPair pair (group++, 48000.0, 512);
        pair.chainUnderTest = c.chain;
        setUp (pair);

        if (c.burstRequested)
            requestMeasurement (pair);
        else
            pair.post.startLatencyMeasurementRequest.exchange (true);

        for (int i = 0; i < blocksFor (pair, 4.0) + 1; ++i)
            pair.runBlock (pair.silence());

        EXPECT_LE (pair.post.measurementCountdown.get(), 0);
        EXPECT_EQ (pair.post.settings.usedLatency.get(), 777);
        EXPECT_EQ (pair.post.settings.usedRoughLatencyOffset.get(), 333);
        EXPECT_EQ (pair.post.measuredLatency.get(), 0);
    }
}

TEST (LatencyCompensation, ThePostBlockHandsTheDumpToItsWriter)
{
    const ScopedDumpFolder dumpFolder;
    const auto& file = dumpFolder.getDumpFile();

    ProcessorPair pair (0, 48000.0, 512);
    setUp (pair);
    pair.post.dumpRequest.exchange (true);

    std::thread audioThread ([&] { pair.runBlock (pair.silence()); });
    audioThread.join();

    EXPECT_FALSE (pair.post.dumpRequest.load());
    EXPECT_FALSE (file.exists());

    // One line per sample of the capture ring at 48 kHz: 2 x 48000 + 4096, once the
    // writer is through.
    const auto lineCount = [&] { const auto text = file.loadFileAsString(); return text.length() - text.removeCharacters ("\n").length(); };
    MessageLoop::runUntil ([&] { return lineCount() == 100096; });
}
