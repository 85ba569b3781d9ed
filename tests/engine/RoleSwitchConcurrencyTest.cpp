#include "support/AudioThreadStandIn.h"
#include "support/BlockingStandIn.h"
#include "support/ConnectedPartner.h"
#include "support/PrePathProbe.h"
#include "support/ProcessorPair.h"
#include "support/SettingsFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

// A pre instance plays and takes up its post's records on a thread standing in for its
// audio thread, while the test's thread, as the message thread, switches it to post and
// back (its connection keeps the pre slot meanwhile) and its partner publishes records.
// While it is a post, parameter set 0 is the message thread's, which reads and writes it
// as the generator panel does; a record published meanwhile waits until it is a pre again.
TEST (RoleSwitchConcurrency, ParameterSetZeroChangesHandsWithTheRole)
{
    ProcessorPair pair (5, 48000.0, 256);
    pair.connect();

    AudioThreadStandIn audioThread (pair.pre, 256);

    auto& setZero = pair.pre.settings.getModeParameters (analysisModeSpectrum).sharedParameters;
    ParameterSharedBetweenBeforeAndAfter record;
    record.inputSwitchToSG = true;
    record.generatorParameters[0].sgType = signalTypeSine;
    constexpr int rounds = 300;

    for (int round = 0; round < rounds; ++round)
    {
        // The post publishes while this instance is a post: the record waits for the pre.
        pair.pre.setRole (false);
        record.generatorParameters[0].frequency = 100.0 + round;
        ASSERT_TRUE (pair.post.publishSharedParameters (record, sharedParametersChanged | restartGenerators));

        // The generator panel shows and edits set 0 while blocks go on.
        const auto shown = setZero.generatorParameters[0].frequency;
        setZero.generatorParameters[1].frequency = shown + 0.5;
        audioThread.waitForBlocks (2);
        EXPECT_EQ (setZero.generatorParameters[1].frequency, shown + 0.5);

        // A pre again, it takes the record up.
        pair.pre.setRole (true);
        audioThread.waitForBlocks (2);
    }

    audioThread.stop();

    EXPECT_EQ (setZero.generatorParameters[0].frequency, 100.0 + rounds - 1);
    EXPECT_EQ (pair.pre.connection.getHeldSlot().isPre, true);
}

// The audio thread is held inside the pre path while the message thread hands parameter
// set 0 over: by switching the instance to post, and by loading a post's state into it.
// Each call returns only once the audio thread has left, so the generator panel may edit
// set 0 at once: what the audio thread reads there after the hold and what the message
// thread writes after the call never meet.
TEST (RoleSwitchConcurrency, HandOverReturnsOnlyOnceTheAudioThreadHasLeftThePrePath)
{
    SandwichParameterForSerialization postSettings;
    postSettings.isPre = false;
    postSettings.group = 5;
    postSettings.scalePercent = 150;   // the last of the loaded fields the test thread can watch
    postSettings.modeParameterSets[0].sharedParameters.generatorParameters[0].frequency = 880.0;
    const auto postDocument = SettingsFixtures::documentOf (postSettings);

    // Each call, and how the test sees that it has come as far as the hand-over.
    const struct
    {
        const char* name;
        std::function<void (VarnicAudioProcessor&)> handOver;
        std::function<bool (const VarnicAudioProcessor&)> atHandOver;
    } cases[] = {
        { "switched to post", [] (auto& p) { p.setRole (false); }, [] (auto& p) { return ! p.settings.isPre.get(); } },
        { "post state loaded", [&] (auto& p) { p.setStateInformation (postDocument.data(), (int) postDocument.size()); },
                               [] (auto& p) { return p.settings.scalePercent.get() == 150; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BlockingStandIn hold;
        std::atomic<bool> holdNextPass { false };
        double frequencyBeforeHold = 0.0, frequencyAfterHold = 0.0;
        std::atomic<bool> heldPassResumed { false };   // set by the held block, still inside the pre path
        auto* setZero = static_cast<ParameterSharedBetweenBeforeAndAfter*> (nullptr);

        PrePathProbe pre ([&]
        {
            if (! holdNextPass.exchange (false))
                return;

            frequencyBeforeHold = setZero->generatorParameters[0].frequency;
            hold.block();
            frequencyAfterHold = setZero->generatorParameters[0].frequency;
            heldPassResumed = true;
        });

        setZero = &pre.settings.getModeParameters (analysisModeSpectrum).sharedParameters;
        pre.settings.isPre = true;
        pre.settings.group = 5;
        ConnectedPartner post (pre, 48000.0, 256);

        // The first blocks take up the record the post published on connecting.
        AudioThreadStandIn audioThread (pre, 256);
        audioThread.waitForBlocks (2);
        holdNextPass = true;
        hold.waitUntilBlocked();

        std::atomic<bool> callStarted { false };
        bool resumedWhenReturned = false;
        std::thread messageThread ([&]
        {
            callStarted = true;
            c.handOver (pre);
            setZero->generatorParameters[0].frequency = 1000.0;   // the panel edits set 0
            resumedWhenReturned = heldPassResumed;
        });

        // The call has come as far as handing set 0 over, which the held block does not see.
        while (! callStarted || ! c.atHandOver (pre))
            std::this_thread::yield();

        hold.release();
        messageThread.join();
        audioThread.stop();

        EXPECT_TRUE (resumedWhenReturned);
        EXPECT_EQ (frequencyAfterHold, frequencyBeforeHold);
        EXPECT_EQ (setZero->generatorParameters[0].frequency, 1000.0);
        EXPECT_FALSE (pre.settings.isPre.get());
    }
}
