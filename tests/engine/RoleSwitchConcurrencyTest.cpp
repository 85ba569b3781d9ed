#include "support/AudioThreadStandIn.h"
#include "support/ProcessorPair.h"

#include <gtest/gtest.h>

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
