#include "UpdateVersion.h"

#include <limits>

juce::int64 parseLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    constexpr auto largest = std::numeric_limits<juce::int64>::max();
    juce::int64 value = 0;

    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const auto digit = (int) (*p - '0');

        if (value > (largest - digit) / 10)
            return negative ? std::numeric_limits<juce::int64>::min() : largest;

        value = value * 10 + digit;
    }

    return negative ? -value : value;
}

UpdateVersion parseVersion (const juce::String& text)
{
    const auto tokens = juce::StringArray::fromTokens (text, ".", "\"");

    const auto number = [&tokens] (int index)
    {
        const auto value = parseLeadingInteger (tokens[index]);
        return (int) juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
    };

    return { number (0), number (1), number (2) };
}
