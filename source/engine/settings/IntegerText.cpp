/*
 * Reads a leading decimal integer by hand with saturation instead of wrapping. The 32-bit reader
 * clamps the 64-bit result, so "3000000000" gives 2147483647 rather than a wrapped negative.
 */
#include "IntegerText.h"

int IntegerText::readLeading (const juce::String& text) noexcept
{
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(),
                               readLeadingInt64 (text));
}

juce::int64 IntegerText::readLeadingInt64 (const juce::String& text) noexcept
{
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';

    if (negative || *p == '+')
        ++p;

    constexpr auto largest = std::numeric_limits<juce::int64>::max();
    juce::int64 magnitude = 0;

    // The loop stops at the first non-digit, including the terminating zero. An empty text, or a
    // lone sign, therefore gives 0.
    for (auto c = p.getAndAdvance(); c >= '0' && c <= '9'; c = p.getAndAdvance())
    {
        const auto digit = (int) (c - '0');

        // This keeps magnitude * 10 + digit within int64. For example, 922337203685477580 followed
        // by 8 saturates, while followed by 7 gives exactly the maximum.
        if (magnitude > (largest - digit) / 10)
            return negative ? std::numeric_limits<juce::int64>::min() : largest;

        magnitude = magnitude * 10 + digit;
    }

    return negative ? -magnitude : magnitude;
}
