#include "LatencyEntry.h"

#include "engine/settings/IntegerText.h"
#include "engine/settings/SandwichParameterForSerialization.h"

std::optional<int> LatencyEntry::parseUsedLatency (const juce::String& text)
{
    const auto value = IntegerText::readTrailingDigits (text);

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
