#include "editor/VarnicAudioProcessorEditor.h"
#include "engine/pairing/GroupTables.h"
#include "support/ProcessorPair.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
    struct StateRecorder : ConnectionStatusListener
    {
        void connectionStatusChanged (int state) override { states.push_back (state); }
        std::vector<int> states;
    };

    juce::AudioBuffer<float> ramp (int channels, int samples, int first)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, (float) (first + i) * (c == 0 ? 1e-6f : -1e-6f));
        return buffer;
    }

    void skipFadeIn (VarnicAudioProcessor& post)
    {
        post.feedIn.restartRequest = false;
        post.feedIn.position = 1u << 30;
    }

    const ParameterSharedBetweenBeforeAndAfter& setZeroOf (const VarnicAudioProcessor& p)
    {
        return p.settings.getModeParameters (analysisModeSpectrum).sharedParameters;
    }

    void expectSameRecord (const ParameterSharedBetweenBeforeAndAfter& a, const ParameterSharedBetweenBeforeAndAfter& b)
    {
        EXPECT_EQ (a.inputSwitchToSG, b.inputSwitchToSG);

        for (int port = 0; port < 2; ++port)
        {
            const auto& x = a.generatorParameters[port];
            const auto& y = b.generatorParameters[port];
            EXPECT_EQ (x.sgType, y.sgType) << port;
            EXPECT_EQ (x.frequency, y.frequency) << port;
            EXPECT_EQ (x.level, y.level) << port;
            EXPECT_EQ (x.repeatIntervalSec, y.repeatIntervalSec) << port;
            EXPECT_EQ (x.getFilename(), y.getFilename()) << port;
        }
    }
}

TEST (Pairing, WaitingThenConnectedAndTheCommandWordIsPosted)
{
    for (int mode : { 0, 3, 4 })
    {
        SCOPED_TRACE (mode);
        ProcessorPair pair (2);
        pair.post.settings.analysisMode = mode;
        StateRecorder preStates, postStates;
        pair.pre.connection.addListener (&preStates);
        pair.post.connection.addListener (&postStates);

        // Nothing is claimed before the first block processed without bypass.
        pair.tickTimers();
        EXPECT_EQ (pair.pre.connection.getState(), connectionIdle);

        pair.runBlock (pair.silence());
        pair.pre.connection.timerCallback();
        EXPECT_EQ (pair.pre.connection.getState(), connectionWaiting);

        pair.post.connection.timerCallback();
        pair.pre.connection.timerCallback();
        EXPECT_EQ (postStates.states, (std::vector<int> { 0, 1, 2 }));
        EXPECT_EQ (preStates.states, (std::vector<int> { 0, 1, 2 }));

        const auto expectedWord = mode == 4 ? 0x1200 : 0xA00;
        EXPECT_EQ (GroupTables::getInstance().groupCommandWords[2].load(), expectedWord);

        pair.runBlock (pair.silence());
        EXPECT_EQ (GroupTables::getInstance().groupCommandWords[2].load(), 0);   // taken by the pre instance

        pair.pre.connection.removeListener (&preStates);
        pair.post.connection.removeListener (&postStates);
    }
}

TEST (Pairing, ThePostSeesThePreInputDelayedByUsedLatency)
{
    for (int channels : { 1, 2 })
    {
        ProcessorPair pair (1, 48000.0, 480, channels);
        pair.post.settings.usedLatency = 700;
        pair.post.settings.bypassIngredients = true;   // select outputs the bypassed signal
        pair.connect();
        skipFadeIn (pair.post);
        pair.runBlock (pair.silence());   // the connection's flush drops the block in flight

        for (int block = 0; block < 6; ++block)
        {
            const auto out = pair.runBlock (ramp (channels, 480, 1 + block * 480));

            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < 480; ++i)
                {
                    const auto position = block * 480 + i;
                    const auto expected = position < 700 ? 0.0f : (float) (1 + position - 700) * (c == 0 ? 1e-6f : -1e-6f);
                    ASSERT_EQ (out.getSample (c, i), expected) << "channel " << c << " sample " << position;
                }
        }
    }
}

TEST (Pairing, AlignedDifferenceOfAPureDelayIsSilent)
{
    ProcessorPair pair (0, 44100.0, 512);
    std::vector<float> line (2 * 1000, 0.0f);
    size_t index = 0;

    // The plug-ins under test: a pure delay of 1000 samples.
    pair.chainUnderTest = [&] (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, index = (index + 1) % 1000)
            for (int c = 0; c < 2; ++c)
                std::swap (line[(size_t) c * 1000 + index], *buffer.getWritePointer (c, i));
    };

    pair.post.settings.usedLatency = 1000;
    pair.post.settings.outMixMode = outMixDifference;
    pair.connect();
    skipFadeIn (pair.post);
    juce::Random random (7);

    for (int block = 0; block < 20; ++block)
    {
        auto input = pair.silence();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                input.setSample (c, i, random.nextFloat() - 0.5f);

        const auto out = pair.runBlock (input);
        if (block > 3)
            EXPECT_EQ (out.getMagnitude (0, 512), 0.0f) << block;
    }
}

TEST (Pairing, AnUnderrunLeavesTheBypassedSignalSilentAndTheQueueIntact)
{
    ProcessorPair pair (5);
    pair.post.settings.bypassIngredients = true;
    pair.connect();
    skipFadeIn (pair.post);
    pair.runBlock (pair.silence());

    // Only 300 frames arrive for a block of 512.
    auto& queue = GroupTables::getInstance().groupFifos[5];
    std::vector<float> ones (300, 1.0f);
    const float* frames[] = { ones.data(), ones.data() };
    queue.write (frames, 2, 300, true);

    auto block = ramp (2, 512, 1);
    juce::MidiBuffer midi;
    pair.post.processBlock (block, midi);
    EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (queue.getNumReady(), 300);
}

TEST (Pairing, ASecondPostWaitsUntilTheFirstIsGoneAndAGroupChangeRepairs)
{
    auto pair = std::make_unique<ProcessorPair> (3);
    pair->connect();

    VarnicAudioProcessor secondPost;
    secondPost.settings.isPre = false;
    secondPost.settings.group = 3;
    ProcessorPair::setLayout (secondPost, 2, 48000.0, 512);
    auto block = pair->silence();
    juce::MidiBuffer midi;
    secondPost.processBlock (block, midi);
    secondPost.connection.timerCallback();
    EXPECT_EQ (secondPost.connection.getState(), connectionIdle);

    // The first post moves to group 4, where a pre instance waits.
    VarnicAudioProcessor preOf4;
    preOf4.settings.group = 4;
    ProcessorPair::setLayout (preOf4, 2, 48000.0, 512);
    preOf4.processBlock (block, midi);
    preOf4.connection.timerCallback();

    StateRecorder heard;
    pair->post.connection.addListener (&heard);
    pair->post.settings.group = 4;
    pair->post.connection.timerCallback();
    EXPECT_EQ (heard.states, (std::vector<int> { 2, 0, 1, 2 }));
    pair->post.connection.removeListener (&heard);

    pair->pre.connection.timerCallback();
    EXPECT_EQ (pair->pre.connection.getState(), connectionWaiting);

    secondPost.connection.timerCallback();   // group 3's post slot is free now
    pair->pre.connection.timerCallback();
    EXPECT_EQ (secondPost.connection.getState(), connectionConnected);
    EXPECT_EQ (pair->pre.connection.getState(), connectionConnected);

    // Destroying a partner frees its slot: the survivor falls back to waiting.
    pair.reset();
    secondPost.connection.timerCallback();
    EXPECT_EQ (secondPost.connection.getState(), connectionWaiting);
}

TEST (Pairing, TheAudioPathActsOnlyForTheSlotActuallyHeld)
{
    ProcessorPair pair (6);
    pair.connect();

    // A role change is not in effect until the Connection has moved slots.
    pair.pre.settings.isPre = false;
    const auto held = pair.pre.connection.getHeldSlot();
    EXPECT_TRUE (held.isPre);
    EXPECT_EQ (held.group, 6);

    pair.pre.connection.timerCallback();
    const auto moved = pair.pre.connection.getHeldSlot();
    EXPECT_EQ (moved.state, connectionIdle);   // group 6's post slot is taken
    EXPECT_EQ (moved.group, -1);

    // It no longer writes group 6's queue: the real post sees silence.
    pair.post.connection.timerCallback();
    EXPECT_EQ (pair.post.connection.getState(), connectionWaiting);
    EXPECT_EQ (GroupTables::getInstance().groupFifos[6].getNumReady(), 0);
}

TEST (Pairing, BlocksWithoutChannelsOrSamplesAreLeftAlone)
{
    ProcessorPair pair (4);
    pair.connect();
    juce::MidiBuffer midi;

    for (auto [channels, samples] : { std::pair { 0, 512 }, std::pair { 2, 0 }, std::pair { 0, 0 } })
    {
        juce::AudioBuffer<float> block (channels, samples);
        pair.pre.processBlock (block, midi);
        pair.post.processBlock (block, midi);
        EXPECT_EQ (pair.post.inputLevel.get(), 0.0f);
    }
}

// A whole host block passes the pre instance before the post instance reads any of it;
// however long the block, announced or not, the post reads it back whole and in step.
TEST (Pairing, LongBlocksNullInDifferenceModeAsShortOnesDo)
{
    struct Case { int announced, sent; };
    const Case cases[] = { { 512, 512 }, { 65536, 65536 }, { 192000, 192000 }, { 512, 65536 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.announced) + " announced, " + juce::String (c.sent) + " sent");
        ProcessorPair pair (0, 48000.0, c.announced);
        pair.post.settings.outMixMode = outMixDifference;
        pair.connect();
        skipFadeIn (pair.post);
        pair.runBlock (pair.silence());   // the connection's flush drops the block in flight
        juce::Random random (11);

        for (int block = 0; block < 3; ++block)
        {
            juce::AudioBuffer<float> input (2, c.sent);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < c.sent; ++i)
                    input.setSample (ch, i, random.nextFloat() - 0.5f);

            const auto out = pair.runBlock (input);
            EXPECT_EQ (out.getMagnitude (0, c.sent), 0.0f) << block;
        }
    }
}

// A second post instance in a group that already has a pair waits for the post slot.
// What its window does meanwhile (the first tick, mode switches, the generator panel, the
// input switch, a latency measurement) must not reach the pre instance; once the first
// post has gone and it connects, its record does.
TEST (Pairing, ASecondPostsWindowLeavesThePairAloneUntilItConnects)
{
    ProcessorPair pair (2);
    pair.connect();
    skipFadeIn (pair.post);
    pair.runBlock (pair.silence());   // the pre takes the first post's record
    const auto pairRecord = setZeroOf (pair.pre);

    VarnicAudioProcessor second;
    second.settings.isPre = false;
    second.settings.group = 2;
    auto& secondRecord = second.settings.getModeParameters (analysisModeSpectrum).sharedParameters;
    secondRecord.inputSwitchToSG = true;
    secondRecord.generatorParameters[0].sgType = signalTypeSine;
    secondRecord.generatorParameters[0].frequency = 700.0;
    ProcessorPair::setLayout (second, 2, 48000.0, 512);
    ProcessorPair::freezeClock (second);
    auto block = pair.silence();
    juce::MidiBuffer midi;
    second.processBlock (block, midi);
    ProcessorPair::tickTimers (second);
    ASSERT_EQ (second.connection.getState(), connectionIdle);

    {
        VarnicAudioProcessorEditor editor (second);
        editor.stopTimer();
        editor.timerCallback();   // publishes the stored mode, were it connected
        editor.setAnalysisMode (analysisModeOscilloscope);
        editor.setAnalysisMode (analysisModeFrequencyResponse);
        editor.setAnalysisMode (analysisModeSpectrum);
        editor.signalGeneratorEditor->getPort (0).getLevelSlider().getSlider()->setValue (-12.0, juce::sendNotificationSync);
        SyntheticMouse (editor).click (SignalFlowDiagram::getHotspotCentre (SignalFlowDiagram::Hotspot::inputSwitch));
        editor.latencyCorrectionButton.onClick();
    }

    EXPECT_FALSE (secondRecord.inputSwitchToSG);   // the window did change its own record
    EXPECT_EQ (GroupTables::getInstance().groupCommandWords[2].load(), 0);
    EXPECT_FALSE (second.startLatencyMeasurementRequest.load());

    // The pair plays on: the pre passes its input, which the post analyses as bypassed.
    pair.post.spectrumFifo.read (nullptr, spectrumFrameChannels, -1);
    const auto input = ramp (2, 512, 1);
    pair.runBlock (input);
    expectSameRecord (setZeroOf (pair.pre), pairRecord);
    ASSERT_EQ (pair.post.spectrumFifo.getNumReady(), 512);

    for (int i = 0; i < 512; ++i)
    {
        const auto* frame = pair.post.spectrumFifo.readFrame();
        ASSERT_EQ (frame[bypassedLeft], input.getSample (0, i)) << i;
    }

    // The first post moves away; the second connects and hands the pre its record.
    pair.post.settings.group = 3;
    ProcessorPair::tickTimers (pair.post);
    ProcessorPair::tickTimers (second);
    ProcessorPair::tickTimers (pair.pre);
    ASSERT_EQ (second.connection.getState(), connectionConnected);
    ASSERT_EQ (pair.pre.connection.getState(), connectionConnected);

    pair.pre.processBlock (block, midi);
    expectSameRecord (setZeroOf (pair.pre), secondRecord);
    EXPECT_EQ (setZeroOf (pair.pre).generatorParameters[0].frequency, 700.0);
    EXPECT_NEAR (setZeroOf (pair.pre).generatorParameters[0].level, std::pow (10.0, -12.0 / 20.0), 1e-9);
}

// A post speaks for a group only while it holds that group's post slot and its settings
// still ask for it: a group or role just changed in the window is taken up by the
// connection's next tick, and until then each send goes nowhere, neither to the group
// it left nor to the one it names, whose own pair would take the words as its post's.
TEST (Pairing, APostSendsNothingForAGroupItDoesNotHoldAndSpeakFor)
{
    struct Groups
    {
        Groups()
        {
            two.connect();
            five.connect();

            for (const int group : { 2, 5 })
            {
                tables.takeCommand (group);
                tables.groupInputSwitch[group] = 0;
            }
        }

        GroupTables& tables = GroupTables::getInstance();
        ProcessorPair two { 2 }, five { 5 };
        std::optional<VarnicAudioProcessor> secondOfFive;
    };

    struct Case { const char* name; int heldState; std::function<VarnicAudioProcessor& (Groups&)> speaker; };
    const Case cases[] =
    {
        { "a connected post whose group setting has moved to a group with its own pair", connectionConnected,
          [] (Groups& g) -> VarnicAudioProcessor& { g.two.post.settings.group = 5; return g.two.post; } },
        { "a connected post whose role setting has moved to pre", connectionConnected,
          [] (Groups& g) -> VarnicAudioProcessor& { g.two.post.settings.isPre = true; return g.two.post; } },
        { "a second post waiting while its group's pair holds the slot", connectionIdle,
          [] (Groups& g) -> VarnicAudioProcessor&
          {
              auto& post = g.secondOfFive.emplace();
              post.settings.isPre = false;
              post.settings.group = 5;
              ProcessorPair::setLayout (post, 2, 48000.0, 512);
              auto block = g.five.silence();
              juce::MidiBuffer midi;
              post.processBlock (block, midi);
              ProcessorPair::tickTimers (post);
              return post;
          } },
    };

    ParameterSharedBetweenBeforeAndAfter sineRecord;
    sineRecord.inputSwitchToSG = true;
    sineRecord.generatorParameters[0].sgType = signalTypeSine;
    sineRecord.generatorParameters[0].frequency = 700.0;

    const std::pair<const char*, std::function<bool (VarnicAudioProcessor&)>> sends[] =
    {
        { "postGroupCommand",        [] (VarnicAudioProcessor& p) { return p.postGroupCommand (startNoiseBurst); } },
        { "publishInputSwitch",      [] (VarnicAudioProcessor& p) { return p.publishInputSwitch (true); } },
        { "publishSharedParameters", [&] (VarnicAudioProcessor& p) { return p.publishSharedParameters (sineRecord, sharedParametersChanged); } },
    };

    struct Words { juce::int32 command, inputSwitch; ParameterSharedBetweenBeforeAndAfter record; };
    const auto wordsOf = [] (int group)
    {
        auto& tables = GroupTables::getInstance();
        Words words { tables.groupCommandWords[group].load(), tables.groupInputSwitch[group].load(), {} };
        EXPECT_TRUE (tables.groupSharedParameters[group].tryRead (words.record));
        return words;
    };
    const auto expectUnchanged = [&wordsOf] (int group, const Words& earlier)
    {
        SCOPED_TRACE (juce::String ("group ") + juce::String (group));
        const auto now = wordsOf (group);
        EXPECT_EQ (now.command, earlier.command);
        EXPECT_EQ (now.inputSwitch, earlier.inputSwitch);
        expectSameRecord (now.record, earlier.record);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Groups groups;
        auto& speaker = c.speaker (groups);
        ASSERT_EQ (speaker.connection.getHeldSlot().state, c.heldState);

        for (const auto& [name, send] : sends)
        {
            SCOPED_TRACE (name);
            const auto beforeTwo = wordsOf (2), beforeFive = wordsOf (5);

            EXPECT_FALSE (send (speaker));
            expectUnchanged (2, beforeTwo);
            expectUnchanged (5, beforeFive);
        }
    }
}

// A mono pre before a mono-to-stereo chain fills both channels of the group's queue with
// its one channel, its noise burst too: the stereo post's bypassed right channel is the
// pre's signal, never what an earlier stereo pair left in the queue's ring.
TEST (Pairing, AMonoPreFeedsBothChannelsOfAStereoPost)
{
    constexpr int group = 7, blockSize = 512;

    for (const bool noiseBurst : { false, true })
    {
        SCOPED_TRACE (noiseBurst ? "noise burst" : "input passed on");

        {
            // The earlier pair runs the queue's whole ring through, its right channel at -0.25.
            ProcessorPair stereo (group, 48000.0, 32768);
            stereo.connect();
            auto input = stereo.silence();

            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                input.setSample (0, i, 0.25f);
                input.setSample (1, i, -0.25f);
            }

            for (int written = 0; written <= GroupTables::queueCapacity; written += input.getNumSamples())
                stereo.runBlock (input);
        }

        VarnicAudioProcessor pre, post;
        pre.settings.group = group;
        post.settings.isPre = false;
        post.settings.group = group;
        post.settings.bypassIngredients = true;   // select outputs the bypassed signal
        ProcessorPair::setLayout (pre, 1, 48000.0, blockSize);
        ProcessorPair::setLayout (post, 2, 48000.0, blockSize);
        ProcessorPair::freezeClock (pre);
        ProcessorPair::freezeClock (post);
        ProcessorPair::connect (pre, post);
        skipFadeIn (post);

        if (noiseBurst)
            ASSERT_TRUE (post.postGroupCommand (startNoiseBurst));

        juce::MidiBuffer midi;

        for (int block = 0; block < 4; ++block)
        {
            auto mono = ramp (1, blockSize, 1 + block * blockSize);
            pre.processBlock (mono, midi);
            juce::AudioBuffer<float> stereoBlock (2, blockSize);
            stereoBlock.clear();
            post.processBlock (stereoBlock, midi);

            if (block == 0)
                continue;   // the connection's flush drops the block in flight

            ASSERT_GT (mono.getMagnitude (0, blockSize), 0.0f);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (stereoBlock.getSample (c, i), mono.getSample (0, i)) << "block " << block << " channel " << c << " sample " << i;
        }
    }
}

// Pre A leaves the group and pre B claims its slot, both between two ticks of the post (the
// order in which the instances' timers fire follows the order they were created in). The
// post connects with B anew on its next tick: B takes its record and plays the generator.
TEST (Pairing, APreThatTookTheSlotBetweenTwoTicksOfThePostIsConnectedAnew)
{
    constexpr int group = 1, blockSize = 480;
    constexpr double fs = 48000.0, pi = 3.14159265358979323846;

    for (const bool deleted : { true, false })
    {
        SCOPED_TRACE (deleted ? "pre A deleted" : "pre A moved to another group");
        VarnicAudioProcessor post;
        post.settings.isPre = false;
        post.settings.group = group;
        auto& record = post.settings.getModeParameters (analysisModeSpectrum).sharedParameters;
        record.inputSwitchToSG = true;
        record.generatorParameters[0].sgType = signalTypeSine;
        record.generatorParameters[0].frequency = 1000.0;
        record.generatorParameters[0].level = 0.5;
        ProcessorPair::setLayout (post, 2, fs, blockSize);
        ProcessorPair::freezeClock (post);

        auto preA = std::make_unique<VarnicAudioProcessor>();
        preA->settings.group = group;
        ProcessorPair::setLayout (*preA, 2, fs, blockSize);
        ProcessorPair::freezeClock (*preA);
        ProcessorPair::connect (*preA, post);

        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (2, blockSize);
        block.clear();
        preA->processBlock (block, midi);   // A takes the record the post published on connecting
        ASSERT_GT (block.getMagnitude (0, blockSize), 0.1f);

        if (deleted)
        {
            preA.reset();
        }
        else
        {
            preA->settings.group = group + 1;
            ProcessorPair::tickTimers (*preA);
        }

        VarnicAudioProcessor preB;
        preB.settings.group = group;
        ProcessorPair::setLayout (preB, 2, fs, blockSize);
        ProcessorPair::freezeClock (preB);
        block.clear();
        preB.processBlock (block, midi);
        ProcessorPair::tickTimers (preB);
        ASSERT_EQ (preB.connection.getState(), connectionConnected);

        // One tick of the post connects anew (Waiting, then Connected) and publishes.
        StateRecorder heard;
        post.connection.addListener (&heard);
        ProcessorPair::tickTimers (post);
        EXPECT_EQ (heard.states, (std::vector<int> { 2, 1, 2 }));

        block.clear();
        preB.processBlock (block, midi);

        // A later tick leaves the new connection as it is.
        ProcessorPair::tickTimers (post);
        post.connection.removeListener (&heard);
        EXPECT_EQ (heard.states, (std::vector<int> { 2, 1, 2 }));

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
                ASSERT_NEAR (block.getSample (c, n), 0.25 * std::sin (2.0 * pi * 1000.0 * n / fs), 1e-6) << "channel " << c << " sample " << n;
    }
}
