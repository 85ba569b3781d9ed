/*
 * Checks how a pending group command word combines with a newer one, and that the pre instance of
 * a connected pair acts on posted commands. Every test works on the process-wide GroupTables
 * instance, so a group's word is drained or taken first where bits left by earlier tests would
 * skew the result.
 */
#include "engine/pairing/GroupTables.h"
#include "support/ProcessorPair.h"

#include <gtest/gtest.h>

// In the row {0x1000, 0xA00} the result is 0xA00, so a newer word can replace a pending bit rather
// than join it.
TEST (GroupCommand, LaterWordsJoinPendingBitsAndRestartAndStopExcludeEachOther)
{
    struct Case { juce::int32 pending, newer, merged; };
    const Case cases[] = {
        { 0,      0x400,  0x400 },
        { 0x400,  0x200,  0x600 },     // the noise burst is not lost
        { 0x800,  0x1200, 0x1200 },
        { 0x1000, 0xA00,  0xA00 },
        { 0x1002, 0x200,  0x1202 },
        { 0xA00,  0x2,    0xA02 },
    };

    for (auto& c : cases)
        EXPECT_EQ (mergeCommandWords (c.pending, c.newer), c.merged) << std::hex << c.pending << " + " << c.newer;
}

TEST (GroupCommand, ThePreAdoptsThePublishedRecordAndTheInputSwitch)
{
    ProcessorPair pair (7);
    pair.connect();
    // This first block lets the pre take the word that connecting posted, so the later post is the
    // only command pending.
    pair.runBlock (pair.silence());

    auto& tables = GroupTables::getInstance();
    ParameterSharedBetweenBeforeAndAfter record;
    record.inputSwitchToSG = true;
    record.generatorParameters[1].frequency = 123.0;
    record.generatorParameters[1].setFilename ("/tmp/x.wav");
    // The record is written before its bit is posted, so the pre finds the new record when it
    // takes the command.
    tables.groupSharedParameters[7].write (record);
    tables.postCommand (7, sharedParametersChanged);
    pair.runBlock (pair.silence());

    const auto& setZero = pair.pre.settings.getModeParameters (0).sharedParameters;
    EXPECT_TRUE (setZero.inputSwitchToSG);
    EXPECT_EQ (setZero.generatorParameters[1].frequency, 123.0);
    EXPECT_EQ (setZero.generatorParameters[1].getFilename(), "/tmp/x.wav");

    tables.groupInputSwitch[7] = 0;
    tables.postCommand (7, inputSwitchChanged);
    pair.runBlock (pair.silence());
    EXPECT_FALSE (setZero.inputSwitchToSG);
}

TEST (GroupCommand, AGroupFromAForeignStatePostsNothing)
{
    auto& tables = GroupTables::getInstance();

    // Drains every group so that bits left in the shared tables by earlier tests do not count.
    for (int group = 0; group < numGroups; ++group)
        tables.takeCommand (group);

    // Each index lies outside 0 to numGroups - 1.
    for (const int group : { -1, numGroups, 1000 })
        tables.postCommand (group, GroupCommand::restartGenerators);

    for (int group = 0; group < numGroups; ++group)
        EXPECT_EQ (tables.takeCommand (group), 0) << group;
}
