#include "engine/LevelMatcher.h"
#include "support/ProcessorPair.h"

#include <gtest/gtest.h>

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

        for (int block = 0; block < (int) (seconds * sampleRate / 500.0); ++block)
            changes += matcher.process (processed, bypassed, 2, 500, sampleRate, settings) ? 1 : 0;

        return changes;
    }
}

TEST (LevelMatcher, GainsFromTheRatioOfLevelsClampedToItsRange)
{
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

        EXPECT_EQ (feed (matcher, settings, c.processedLevel, c.bypassedLevel, 2.9), 0);
        EXPECT_TRUE (matcher.isRunning (48000.0, false));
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
    EXPECT_GT (feed (matcher, settings, 0.5f, 0.1f, 2.0), 1);   // every block after 3 s
    EXPECT_FLOAT_EQ (settings.passGain.get(), 0.2f);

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
        EXPECT_EQ (feed (matcher, settings, 0.5f, 0.1f, 3.5, rate), 0);
        EXPECT_EQ (settings.passGain.get(), 1.0f);
    }

    SandwichParameterForSerialization settings;
    settings.bypassGain = 0.7f;
    settings.passGain = 0.6f;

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
        notices += pair.post.gainsChangedNotice.exchange (false) ? 1 : 0;
    }

    EXPECT_EQ (notices, 1);
    EXPECT_FLOAT_EQ (pair.post.settings.passGain.get(), 0.2f);
    EXPECT_EQ (pair.post.settings.bypassGain.get(), 1.0f);
}
