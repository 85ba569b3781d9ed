/*
 * Drives a level matcher with constant or alternating signals and checks the gains it writes into
 * the settings. feed hands it two-channel blocks of 500 samples. After start(), the matcher
 * measures both sides for 3 seconds of audio and then sets the gain of one side from the ratio of
 * the levels, clamped to a range, and reports the change. Other tests run it inside a processor
 * pair, where the post instance starts a match on request and raises a notice. They also check
 * that blocks holding NaN or infinity are left out of the match.
 */
#include "engine/LevelMatcher.h"
#include "support/ProcessorPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    struct MatchCase
    {
        float processedLevel, bypassedLevel;
        bool targetIsPost;
        float expectedBypassGain, expectedPassGain;
    };

    // Feeds 'seconds' of constant signals in blocks of 500; returns whether the gains changed.
    int feed (LevelMatcher& matcher, SandwichParameterForSerialization& settings, float processedLevel,
              float bypassedLevel, double seconds, double sampleRate = 48000.0)
    {
        std::vector<float> p (500, processedLevel), b (500, bypassedLevel);
        const float* processed[] = { p.data(), p.data() };
        const float* bypassed[] = { b.data(), b.data() };
        int changes = 0;

        // The block count is truncated: 2.9 s at 48 kHz gives 278 blocks, and 1.0 s gives 96.
        for (int block = 0; block < (int) (seconds * sampleRate / 500.0); ++block)
            changes += matcher.process (processed, bypassed, 2, 500, sampleRate, settings) ? 1 : 0;

        return changes;
    }
}

TEST (LevelMatcher, GainsFromTheRatioOfLevelsClampedToItsRange)
{
    // With the target on the post side only the pass gain moves, to bypassed over processed. 0.1 /
    // 0.5 gives 0.2, 0.01 / 0.5 = 50 is clamped to 3.1622777, and 0.01 / 0.5 = 0.02 is raised to
    // 0.1. Otherwise the bypass gain takes processed over bypassed: 0.5 / 0.1 = 5 is clamped, and
    // 0.1 / 0.2 gives 0.5.
    const MatchCase cases[] = {
        { 0.5f,  0.1f, true,  1.0f,       0.2f },
        { 0.01f, 0.5f, true,  1.0f,       3.1622777f },
        { 0.5f,  0.01f, true, 1.0f,       0.1f },
        { 0.5f,  0.1f, false, 3.1622777f, 1.0f },
        { 0.1f,  0.2f, false, 0.5f,       1.0f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.processedLevel) + " / " + juce::String (c.bypassedLevel));
        SandwichParameterForSerialization settings;
        settings.gainMatchTargetIsPost = c.targetIsPost;
        LevelMatcher matcher;
        matcher.start();

        // 278 blocks are 139000 samples, short of the 144000 that make 3 s at 48 kHz, so nothing
        // changes yet.
        EXPECT_EQ (feed (matcher, settings, c.processedLevel, c.bypassedLevel, 2.9), 0);
        EXPECT_TRUE (matcher.isRunning (48000.0, false));
        // The 10th block of this feed brings the total to 288 blocks, which is 144000 samples. The
        // 86 blocks after it leave the count there because the match has ended.
        EXPECT_EQ (feed (matcher, settings, c.processedLevel, c.bypassedLevel, 1.0), 1);   // once, at 3 s
        EXPECT_FALSE (matcher.isRunning (48000.0, false));
        EXPECT_EQ (matcher.gainMatchSampleCount.get(), 144000u);
        EXPECT_FLOAT_EQ (settings.bypassGain.get(), c.expectedBypassGain);
        EXPECT_FLOAT_EQ (settings.passGain.get(), c.expectedPassGain);
    }
}

TEST (LevelMatcher, ContiguousModeFollowsTheLevelsFromTheLastStart)
{
    SandwichParameterForSerialization settings;
    settings.gainMatchContiguousMode = true;
    LevelMatcher matcher;
    matcher.start();

    EXPECT_EQ (feed (matcher, settings, 0.5f, 0.1f, 2.0), 0);
    // Contiguous mode changes the gains on each block from block 288 on, which is 96 times in this
    // second feed.
    EXPECT_GT (feed (matcher, settings, 0.5f, 0.1f, 2.0), 1);   // every block after 3 s
    EXPECT_FLOAT_EQ (settings.passGain.get(), 0.2f);

    // A new start drops the levels measured so far. After 3.5 s of equal levels the pass gain is
    // back at 1, although 0.5 against 0.1 came before.
    matcher.start();
    feed (matcher, settings, 0.2f, 0.2f, 3.5);
    EXPECT_FLOAT_EQ (settings.passGain.get(), 1.0f);
}

TEST (LevelMatcher, NeverStartsByItselfAndNeedsSignalOnBothSides)
{
    for (double rate : { 44100.0, 192000.0, 384000.0 })
    {
        SandwichParameterForSerialization settings;
        settings.gainMatchContiguousMode = true;   // as a restored state may say
        LevelMatcher matcher;
        // Without start() nothing is matched at any of these rates, even in contiguous mode.
        EXPECT_EQ (feed (matcher, settings, 0.5f, 0.1f, 3.5, rate), 0);
        EXPECT_EQ (settings.passGain.get(), 1.0f);
    }

    SandwichParameterForSerialization settings;
    settings.bypassGain = 0.7f;
    settings.passGain = 0.6f;

    // A match with silence on one side ends without touching the gains, so the 0.7 and 0.6 set
    // beforehand survive.
    for (auto levels : { std::pair { 0.5f, 0.0f }, std::pair { 0.0f, 0.5f } })
    {
        LevelMatcher matcher;
        matcher.start();
        EXPECT_EQ (feed (matcher, settings, levels.first, levels.second, 3.5), 0);
        EXPECT_EQ (settings.bypassGain.get(), 0.7f);
        EXPECT_EQ (settings.passGain.get(), 0.6f);
    }
}

TEST (LevelMatcher, ThroughThePairTheNoticeIsRaisedOnce)
{
    ProcessorPair pair (4, 48000.0, 512);
    // The chain multiplies by 5, so the processed side is 0.5 against 0.1 bypassed, and the match
    // gives a pass gain of 0.2.
    pair.chainUnderTest = [] (juce::AudioBuffer<float>& b) { b.applyGain (5.0f); };
    pair.connect();
    pair.runBlock (pair.silence());   // the connection's flush drops the block in flight
    pair.post.resetGainMatchRequest = true;
    int notices = 0;

    juce::AudioBuffer<float> input (2, 512);
    for (int block = 0; block < 400; ++block)   // over 4 s
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                input.setSample (c, i, (i % 2 == 0) ? 0.1f : -0.1f);

        pair.runBlock (input);
        // exchange clears the notice as it reads it, so each raise is counted exactly once.
        notices += pair.post.gainsChangedNotice.exchange (false) ? 1 : 0;
    }

    EXPECT_EQ (notices, 1);
    EXPECT_FLOAT_EQ (pair.post.settings.passGain.get(), 0.2f);
    EXPECT_EQ (pair.post.settings.bypassGain.get(), 1.0f);
}

// Whatever the ratio of levels, the gain stays within the range: a NaN, which no
// comparison catches, gets the lowest gain.
TEST (LevelMatcher, GainOfEveryRatioStaysWithinTheRange)
{
    const auto inf = std::numeric_limits<double>::infinity();
    // Inside the range the ratio comes back unchanged as a float. Zero, negatives and minus
    // infinity fall to minGain, and anything above the range goes to maxGain.
    const std::pair<double, float> cases[] = {
        { 0.2, 0.2f }, { 1.0, 1.0f }, { 0.05, LevelMatcher::minGain }, { 50.0, LevelMatcher::maxGain },
        { 0.0, LevelMatcher::minGain }, { -1.0, LevelMatcher::minGain }, { 1e300, LevelMatcher::maxGain },
        { inf, LevelMatcher::maxGain }, { -inf, LevelMatcher::minGain },
        { std::numeric_limits<double>::quiet_NaN(), LevelMatcher::minGain },
    };

    for (auto& [ratio, expected] : cases)
        EXPECT_EQ (LevelMatcher::clampGain (ratio), expected) << ratio;
}

// One sample from the chain under test that is not finite, on either side: its block
// does not count, so the match ends one block later with the gains of the clean blocks.
TEST (LevelMatcher, ABlockThatIsNotFiniteDoesNotCount)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case { const char* name; bool onProcessed; float value; };
    const Case cases[] = {
        { "NaN processed", true, nan }, { "+Inf processed", true, inf }, { "-Inf processed", true, -inf },
        { "NaN bypassed", false, nan }, { "+Inf bypassed", false, inf },
    };

    for (const bool contiguous : { false, true })
    {
        for (auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (contiguous ? ", contiguous" : ""));
            SandwichParameterForSerialization settings;
            settings.gainMatchContiguousMode = contiguous;
            LevelMatcher matcher;
            matcher.start();

            std::vector<float> p (500, 0.5f), b (500, 0.1f);
            const float* processed[] = { p.data(), p.data() };
            const float* bypassed[] = { b.data(), b.data() };
            // glitched refers to sample 123 of one side, so assigning to it changes the buffer the
            // matcher reads; clean restores it on every block but block 10.
            auto& glitched = c.onProcessed ? p[123] : b[123];
            const auto clean = glitched;

            // 3 s are 288 blocks of 500: with one left out, the 289th ends the match.
            for (int block = 0; block < 300; ++block)
            {
                glitched = block == 10 ? c.value : clean;
                const auto changed = matcher.process (processed, bypassed, 2, 500, 48000.0, settings);

                // Contiguous mode keeps reporting changes after block 288, so only the blocks up
                // to the end of the match are checked.
                if (block <= 288)
                    ASSERT_EQ (changed, block == 288) << "block " << block;
            }

            // In the once mode the count stops at 288 clean blocks. Contiguous mode counts every
            // clean block of the 300, that is 299 × 500.
            EXPECT_EQ (matcher.gainMatchSampleCount.get(), contiguous ? 299u * 500u : 144000u);
            EXPECT_FLOAT_EQ (settings.passGain.get(), 0.2f);
            EXPECT_EQ (settings.bypassGain.get(), 1.0f);
        }
    }
}

// The chain emits one NaN in block 10 of a match through the pair: the match gives the
// gain of the clean blocks, and once the chain is clean again so is the output.
TEST (LevelMatcher, ThroughThePairOneNaNFromTheChainIsLeftOut)
{
    // Each pass builds its pair with its own group number, 5 and then 6.
    int group = 5;

    for (const bool contiguous : { false, true })
    {
        SCOPED_TRACE (contiguous ? "contiguous" : "once");
        ProcessorPair pair (group++, 48000.0, 512);
        // blockOfMatch stays -1 during the silent connecting block, so the NaN goes out only in
        // block 10 of the match.
        int blockOfMatch = -1;

        pair.chainUnderTest = [&] (juce::AudioBuffer<float>& b)
        {
            b.applyGain (5.0f);

            if (blockOfMatch == 10)
                b.setSample (1, 300, std::numeric_limits<float>::quiet_NaN());
        };

        pair.post.settings.gainMatchContiguousMode = contiguous;
        pair.connect();
        pair.runBlock (pair.silence());   // the connection's flush drops the block in flight
        pair.post.resetGainMatchRequest = true;

        juce::AudioBuffer<float> input (2, 512);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                input.setSample (c, i, (i % 2 == 0) ? 0.1f : -0.1f);

        for (blockOfMatch = 0; blockOfMatch < 400; ++blockOfMatch)   // over 4 s
        {
            const auto output = pair.runBlock (input);

            // Block 10 itself may carry the NaN. From block 11 on every sample must be finite, so
            // the NaN leaves no trace in later output.
            if (blockOfMatch > 10)
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 512; ++i)
                        ASSERT_TRUE (std::isfinite (output.getSample (c, i))) << "block " << blockOfMatch << ", channel " << c << ", sample " << i;
        }

        // 400 blocks of 512 last over 4 s, which is enough for 3 s of clean blocks with block 10
        // left out.
        EXPECT_FLOAT_EQ (pair.post.settings.passGain.get(), 0.2f);
        EXPECT_EQ (pair.post.settings.bypassGain.get(), 1.0f);
    }
}
