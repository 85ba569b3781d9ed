#include "engine/pairing/GroupTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

// Two posters and a taker meet on one command word. The first poster owns three plain
// bits and posts each again only once it was taken, so every post must come out exactly
// once. The second posts restart and stop in pairs, alternating which comes second: the
// newer of the two must come out once per pair, the older at most once and never after it.
TEST (GroupCommandConcurrency, EveryPostedBitIsTakenExactlyOnce)
{
    constexpr int group = 5;
    constexpr juce::int32 plainBits[] = { inputSwitchChanged, sharedParametersChanged, startNoiseBurst };
    constexpr int numPairs = 20000, minPlainPosts = 5000;
    auto& tables = GroupTables::getInstance();
    tables.takeCommand (group);

    std::atomic<bool> stopPosting { false }, stopTaking { false };
    std::atomic<bool> outstanding[3] = {};
    std::atomic<int> posted[3] = {}, taken[3] = {};
    std::atomic<int> pairRound { 0 }, newerTakenInRound { -1 }, newerTaken { 0 }, olderTaken { 0 };
    std::atomic<bool> misordered { false }, bothInOneWord { false }, takenUnposted { false };

    const auto newerOf = [] (int round) { return (round & 1) != 0 ? stopGenerators : restartGenerators; };
    const auto olderOf = [] (int round) { return (round & 1) != 0 ? restartGenerators : stopGenerators; };

    std::thread taker ([&]
    {
        int olderTakenInRound = -1;

        const auto take = [&]
        {
            const auto word = tables.takeCommand (group);

            for (int b = 0; b < 3; ++b)
            {
                if ((word & plainBits[b]) == 0)
                    continue;

                if (! outstanding[b].load())
                    takenUnposted = true;

                ++taken[b];
                outstanding[b] = false;
            }

            const auto generatorBits = word & (restartGenerators | stopGenerators);

            if (generatorBits == (restartGenerators | stopGenerators))
                bothInOneWord = true;

            if (generatorBits == 0)
                return;

            const auto round = pairRound.load();

            if (generatorBits == olderOf (round))
            {
                if (olderTakenInRound == round || newerTakenInRound.load() == round)
                    misordered = true;

                olderTakenInRound = round;
                ++olderTaken;
            }
            else if (generatorBits == newerOf (round))
            {
                if (newerTakenInRound.load() == round)
                    misordered = true;

                ++newerTaken;
                newerTakenInRound = round;
            }
        };

        while (! stopTaking)
            take();

        take();   // what was posted before the posters stopped
    });

    std::thread plainPoster ([&]
    {
        while (! stopPosting)
        {
            for (int b = 0; b < 3; ++b)
            {
                if (outstanding[b].load())
                    continue;

                outstanding[b] = true;
                ++posted[b];
                tables.postCommand (group, plainBits[b]);
            }
        }
    });

    // Each pair waits until its newer bit was taken. Pairs go on until the plain bits have
    // met the taker often enough too, however the threads are scheduled: a lost bit leaves
    // its round waiting until ctest's timeout ends it.
    const auto enoughPlainPosts = [&]
    {
        return std::all_of (std::begin (posted), std::end (posted), [] (auto& count) { return count.load() >= minPlainPosts; });
    };

    int pairsPosted = 0;

    std::thread generatorPoster ([&]
    {
        while (pairsPosted < numPairs || ! enoughPlainPosts())
        {
            const auto round = pairsPosted++;
            pairRound = round;
            tables.postCommand (group, olderOf (round));

            if (round % 4 == 0)
                std::this_thread::yield();

            tables.postCommand (group, newerOf (round));

            while (newerTakenInRound.load() != round)
                std::this_thread::yield();
        }
    });

    generatorPoster.join();
    stopPosting = true;
    plainPoster.join();
    stopTaking = true;
    taker.join();

    for (int b = 0; b < 3; ++b)
        EXPECT_EQ (taken[b].load(), posted[b].load()) << "bit 0x" << std::hex << plainBits[b];

    EXPECT_FALSE (takenUnposted.load());
    EXPECT_EQ (newerTaken.load(), pairsPosted);
    EXPECT_LE (olderTaken.load(), pairsPosted);
    EXPECT_FALSE (misordered.load());
    EXPECT_FALSE (bothInOneWord.load());
    EXPECT_EQ (tables.takeCommand (group), 0);
}
