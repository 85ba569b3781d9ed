/*
 * Turns typed latency text into sample counts within the engine's limits, or into nothing, and
 * formats the label text that parseUsedLatency reads back.
 */
#include "LatencyEntry.h"

#include "engine/settings/IntegerText.h"
#include "engine/settings/SandwichParameterForSerialization.h"

std::optional<int> LatencyEntry::parseUsedLatency (const juce::String& text)
{
    auto number = text.trim();

    // An optional leading L must be followed by '=': " L = 480 " gives 480, while "L480" gives
    // nothing.
    if (number.startsWithChar ('L'))
    {
        number = number.substring (1).trimStart();

        if (! number.startsWithChar ('='))
            return std::nullopt;

        number = number.substring (1).trimStart();
    }

    // Anything but plain digits ("1,000", "1000.5", "-300", "480 samples", "") is no
    // latency: taking part of it would reset the delay line to a number nobody typed.
    if (number.isEmpty() || ! number.containsOnly ("0123456789"))
        return std::nullopt;

    const auto value = IntegerText::readLeading (number);

    // Only the upper bound is tested here, since text of digits alone carries no sign.
    if (value > SandwichParameterForSerialization::maxUsedLatency)
        return std::nullopt;

    return value;
}

std::optional<int> LatencyEntry::parseRoughOffset (const juce::String& text)
{
    const auto value = IntegerText::readLeading (text);

    if (value < 0 || value > maxTypedRoughOffset)
        return std::nullopt;

    return value;
}

juce::String LatencyEntry::labelText (int usedLatency)
{
    return "L = " + juce::String (usedLatency);
}
