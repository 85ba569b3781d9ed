#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The latencies a user types: the used latency into the "L = " label, the rough offset
    into its hidden box. Each is accepted only within what the engine can apply. */
struct LatencyEntry
{
    /** The label's text as edited: an optional "L =" and a whole number, with white
        space around them, accepted from 0 up to the longest delay the bypassed signal
        can be given. Any other text is no latency. */
    static std::optional<int> parseUsedLatency (const juce::String& text);

    /** The largest rough offset the box accepts; a measurement may store larger ones. */
    static constexpr int maxTypedRoughOffset = 44099;

    /** The rough offset's text: its leading integer, accepted from 0 to maxTypedRoughOffset. */
    static std::optional<int> parseRoughOffset (const juce::String& text);

    /** What the label shows for a latency: "L = " and the number. */
    static juce::String labelText (int usedLatency);
};
