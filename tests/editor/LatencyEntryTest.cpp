#include "editor/LatencyEntry.h"
#include "engine/settings/IntegerText.h"
#include "engine/settings/SandwichParameterForSerialization.h"

#include <gtest/gtest.h>

TEST (LatencyEntry, TrailingDigitRunIsReadBackwardsToTheFirstNonDigit)
{
    struct Case { const char* text; int expected; };
    const Case cases[] = {
        { "L = 480", 480 },
        { "480", 480 },
        { "L = 0", 0 },
        { "12ab", 0 },              // digits elsewhere do not count
        { "", 0 },
        { "x-5", 5 },               // a sign is not a digit: never negative
        { "007", 7 },
        { "L = 2147483647", 2147483647 },
        { "L = 2147483648", 2147483647 },              // one past the int range saturates
        { "99999999999999999999999", 2147483647 },     // instead of wrapping into a small number
    };

    for (const auto& c : cases)
        EXPECT_EQ (IntegerText::readTrailingDigits (c.text), c.expected) << c.text;
}

TEST (LatencyEntry, TypedLatencyIsAcceptedOnlyWithinTheDelayLine)
{
    const int longest = SandwichParameterForSerialization::maxUsedLatency;

    EXPECT_EQ (LatencyEntry::parseUsedLatency ("L = 480"), 480);
    EXPECT_EQ (LatencyEntry::parseUsedLatency ("L = 0"), 0);
    EXPECT_EQ (LatencyEntry::parseUsedLatency ("no digits"), 0);
    EXPECT_EQ (LatencyEntry::parseUsedLatency (juce::String (longest)), longest);
    EXPECT_EQ (LatencyEntry::parseUsedLatency (juce::String (longest + 1)), std::nullopt);
    EXPECT_EQ (LatencyEntry::parseUsedLatency ("4294967776"), std::nullopt);   // would wrap to 480 as 32 bits
}

TEST (LatencyEntry, RoughOffsetIsAcceptedFrom0To44099)
{
    struct Case { const char* text; std::optional<int> expected; };
    const Case cases[] = {
        { "0", 0 }, { "44099", 44099 }, { "  123 samples", 123 }, { "abc", 0 },
        { "44100", std::nullopt }, { "-1", std::nullopt }, { "99999999999", std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (LatencyEntry::parseRoughOffset (c.text), c.expected) << c.text;

    EXPECT_EQ (LatencyEntry::labelText (480), "L = 480");
}
