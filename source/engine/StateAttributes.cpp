/*
 * Reads typed XML attributes with defaults for missing ones. Integers saturate to the int range,
 * non-finite or out-of-float-range numbers give a caller's fallback, and ranged integers are
 * clamped.
 */
#include "StateAttributes.h"

bool StateAttributes::readBool (const juce::XmlElement& e, const juce::Identifier& name, bool defaultValue)
{
    return e.getBoolAttribute (name, defaultValue);
}

int StateAttributes::readInt (const juce::XmlElement& e, const juce::Identifier& name, int defaultValue)
{
    // A missing attribute gives the default; a present one without digits parses to 0.
    if (! e.hasAttribute (name.toString()))
        return defaultValue;

    auto text = e.getStringAttribute (name).getCharPointer().findEndOfWhitespace();
    const bool negative = *text == '-';

    // Only a minus sign is taken here, so "+5" reads as 0.
    if (negative)
        ++text;

    // Stopping at INT_MAX + 1 avoids overflow and lets the most negative int parse exactly.
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 magnitude = 0;

    for (auto c = text.getAndAdvance(); c >= '0' && c <= '9'; c = text.getAndAdvance())
        magnitude = std::min (limit, magnitude * 10 + (c - '0'));

    const auto value = negative ? -magnitude : magnitude;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

double StateAttributes::readDouble (const juce::XmlElement& e, const juce::Identifier& name,
                                    double defaultValue, double valueWhenNotFinite)
{
    if (! e.hasAttribute (name.toString()))
        return defaultValue;

    const auto value = e.getDoubleAttribute (name);
    return std::isfinite (value) ? value : valueWhenNotFinite;
}

float StateAttributes::readFloat (const juce::XmlElement& e, const juce::Identifier& name,
                                  float defaultValue, float valueWhenNotFinite)
{
    const auto value = readDouble (e, name, defaultValue, valueWhenNotFinite);
    // A finite double beyond float range would turn into infinity as a float, so it also gives
    // valueWhenNotFinite.
    return std::abs (value) <= std::numeric_limits<float>::max() ? (float) value : valueWhenNotFinite;
}

int StateAttributes::readIntInRange (const juce::XmlElement& e, const juce::Identifier& name,
                                     int defaultValue, int minimum, int maximum)
{
    // Clamping after parsing keeps even the default within minimum and maximum.
    return juce::jlimit (minimum, maximum, readInt (e, name, defaultValue));
}
