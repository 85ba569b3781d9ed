#include "engine/ControlCharacters.h"

#include <gtest/gtest.h>

// The edges of the three ranges, C0 (up to U+001F), DEL (U+007F) and C1 (U+0080 to
// U+009F), and the printable characters beside them.
TEST (ControlCharacters, AreTheC0AndC1RangesAndDelete)
{
    const struct { juce::juce_wchar character; const char* escaped; } cases[] = {
        { 0x01, "\\x01" }, { 0x09, "\\x09" }, { 0x0a, "\\x0A" }, { 0x1b, "\\x1B" }, { 0x1f, "\\x1F" },
        { 0x20, " " }, { 0x7e, "~" }, { 0x7f, "\\x7F" }, { 0x80, "\\x80" }, { 0x9f, "\\x9F" },
        { 0xa0, "\xc2\xa0" }, { 0xe9, "\xc3\xa9" },
    };

    for (const auto& c : cases)
    {
        const auto text = "a" + juce::String::charToString (c.character) + "b";
        SCOPED_TRACE ((int) c.character);
        EXPECT_EQ (ControlCharacters::escaped (text), "a" + juce::String::fromUTF8 (c.escaped) + "b");
        EXPECT_EQ (ControlCharacters::anyIn (text), juce::String::fromUTF8 (c.escaped).startsWith ("\\x"));
    }
}
