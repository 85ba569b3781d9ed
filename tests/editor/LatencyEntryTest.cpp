/*
 * Checks LatencyEntry's text parsers and its label formatter against tables of typed text.
 * parseUsedLatency takes an optional "L =" label and a whole number, and only up to the settings'
 * longest used latency. parseRoughOffset takes a leading number from 0 to 44099. In every case
 * nullopt means the text is refused, and the expected value is compared with the parser's optional
 * result.
 */
#include "editor/LatencyEntry.h"
#include "engine/settings/SandwichParameterForSerialization.h"

#include <gtest/gtest.h>

// As the cases show, the label must be an uppercase L, then "=", then digits, with white space
// allowed anywhere between them. Any other character, sign, separator, exponent or repeated label
// makes the whole text refused; it is not cut down to a number.
TEST (LatencyEntry, TypedLatencyIsAnOptionalLabelAndAWholeNumber)
{
    struct Case { const char* text; std::optional<int> expected; };
    const Case cases[] = {
        { "L = 480", 480 },
        { "480", 480 },
        { "L = 0", 0 },
        { "007", 7 },
        { "  L =  480\t", 480 },      // white space around and between
        { "L=480", 480 },
        { " 480 ", 480 },
        // No part of another text is taken for a latency.
        { "1,000", std::nullopt },
        { "1000.5", std::nullopt },
        { "-300", std::nullopt },
        { "+300", std::nullopt },
        { "480 samples", std::nullopt },
        { "", std::nullopt },
        { "   ", std::nullopt },
        { "L = ", std::nullopt },
        { "L 480", std::nullopt },
        { "= 480", std::nullopt },
        { "l = 480", std::nullopt },
        { "L = L = 480", std::nullopt },
        { "12ab", std::nullopt },
        { "x-5", std::nullopt },
        { "no digits", std::nullopt },
        { "1e3", std::nullopt },
        { "0x10", std::nullopt },
    };

    // The text is printed in quotes so that a failure on the empty case can be told apart from one
    // on the blank case.
    for (const auto& c : cases)
        EXPECT_EQ (LatencyEntry::parseUsedLatency (c.text), c.expected) << "\"" << c.text << "\"";
}

TEST (LatencyEntry, TypedLatencyIsAcceptedOnlyWithinTheDelayLine)
{
    // The limit is read from SandwichParameterForSerialization, so the table keeps up if it
    // changes. Values at the limit and one past it show that the limit itself is accepted.
    const int longest = SandwichParameterForSerialization::maxUsedLatency;

    struct Case { juce::String text; std::optional<int> expected; };
    const Case cases[] = {
        { juce::String (longest), longest },
        { "L = " + juce::String (longest), longest },
        { juce::String (longest + 1), std::nullopt },
        { "4294967776", std::nullopt },                 // would wrap to 480 as 32 bits
        { "L = 2147483647", std::nullopt },
        { "L = 2147483648", std::nullopt },             // one past the int range
        { "99999999999999999999999", std::nullopt },    // far past it: never wraps into a small number
    };

    for (const auto& c : cases)
        EXPECT_EQ (LatencyEntry::parseUsedLatency (c.text), c.expected) << c.text;
}

TEST (LatencyEntry, RoughOffsetIsAcceptedFrom0To44099)
{
    struct Case { const char* text; std::optional<int> expected; };
    // Unlike the used latency, this parser takes a leading number and ignores what follows ("  123
    // samples" gives 123). Text with no digits gives 0 rather than a refusal. Only values outside
    // 0..44099 are refused.
    const Case cases[] = {
        { "0", 0 }, { "44099", 44099 }, { "  123 samples", 123 }, { "abc", 0 },
        { "44100", std::nullopt }, { "-1", std::nullopt }, { "99999999999", std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (LatencyEntry::parseRoughOffset (c.text), c.expected) << c.text;

    // This is the same form parseUsedLatency accepts back.
    EXPECT_EQ (LatencyEntry::labelText (480), "L = 480");
}
