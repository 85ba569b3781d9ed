/*
 * Finds C0, DEL and C1 characters in text, or rewrites each as an uppercase two-digit \xHH escape,
 * optionally keeping line feeds and carriage returns.
 */
#include "ControlCharacters.h"

bool ControlCharacters::anyIn (const juce::String& text) noexcept
{
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (isControl (p.getAndAdvance()))
            return true;

    return false;
}

juce::String ControlCharacters::escaped (const juce::String& text, LineEnds lineEnds)
{
    // Reserves the text's UTF-8 size plus a margin for escapes.
    juce::MemoryOutputStream result ((size_t) text.getNumBytesAsUTF8() + 16);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool keptLineEnd = lineEnds == LineEnds::kept && (c == '\n' || c == '\r');

        if (isControl (c) && ! keptLineEnd)
            result << "\\x" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
        else
            result.appendUTF8Char (c);
    }

    return result.toUTF8();
}
