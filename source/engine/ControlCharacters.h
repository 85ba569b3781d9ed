#pragma once

#include <juce_core/juce_core.h>

/** Characters that move a terminal's cursor or begin its commands: C0, DEL and C1. Text
    from outside the plug-in that holds one could make a log line look like several, or
    like the plug-in's own.
*/
struct ControlCharacters
{
    static constexpr bool isControl (juce::juce_wchar c) noexcept   { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

    static bool anyIn (const juce::String&) noexcept;

    /** Whether a line feed and a carriage return are written as they are, for text that
        may span lines, or escaped like the others. */
    enum class LineEnds { escaped, kept };

    /** The text with each of them written as \xHH (its code point), the rest as it is. */
    static juce::String escaped (const juce::String&, LineEnds = LineEnds::escaped);
};
