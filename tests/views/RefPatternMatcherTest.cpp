/*
 * Checks that RefPatternMatcher, fed one sample per call, returns true only on the sample that
 * completes an ascending 0.01 to 0.05 ramp. The first test traces hand-made sequences, including
 * near misses in value and in order. The second feeds two rendered sweep periods at three rates
 * and expects one match, on the fifth sample, in each period.
 */
#include "views/RefPatternMatcher.h"

#include "engine/ExponentialChirpGenerator.h"

#include "support/GeneratedSweep.h"

#include <gtest/gtest.h>

TEST (RefPatternMatcher, ReportsTheSampleThatCompletesTheRamp)
{
    struct Case { const char* name; std::vector<float> samples; std::vector<int> matches; };

    // Expected entries are indices into samples. Values 2e-5 off still match, while values 3e-5 to
    // 4e-5 off do not. A leading 0.0 in place of 0.01 breaks the ramp.
    const Case cases[] = {
        { "the ramp alone",              { 0.01f, 0.02f, 0.03f, 0.04f, 0.05f }, { 4 } },
        { "after other samples",         { 0.3f, -0.2f, 0.0f, 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.0f }, { 7 } },
        { "twice, ring wrapped",         { 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.5f, 0.5f,
                                           0.01f, 0.02f, 0.03f, 0.04f, 0.05f }, { 4, 11 } },
        { "within the tolerance",        { 0.01002f, 0.02f, 0.02998f, 0.04f, 0.05002f }, { 4 } },
        { "just beyond the tolerance",   { 0.01004f, 0.02f, 0.02996f, 0.04f, 0.05003f }, {} },
        { "descending ramp",             { 0.05f, 0.04f, 0.03f, 0.02f, 0.01f }, {} },
        { "ramp of four",                { 0.0f, 0.02f, 0.03f, 0.04f, 0.05f }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh matcher for each case, so no history carries from one sequence into the next.
        RefPatternMatcher matcher;
        std::vector<int> found;

        for (size_t i = 0; i < c.samples.size(); ++i)
            if (matcher.matches (c.samples[i]))
                found.push_back ((int) i);

        EXPECT_EQ (found, c.matches);
    }
}

TEST (RefPatternMatcher, FindsEachSweepPeriodOnceOnItsFifthSample)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const auto periods = GeneratedSweep::render (rate, 2);
        RefPatternMatcher matcher;
        std::vector<int> found;

        for (size_t i = 0; i < periods.size(); ++i)
            if (matcher.matches (periods[i]))
                found.push_back ((int) i);

        // The second period starts at periodLength, so its match falls at periodLength + 4. No
        // other sample of either period may match.
        EXPECT_EQ (found, (std::vector<int> { 4, ExponentialChirpGenerator::periodLength + 4 }));
    }
}
