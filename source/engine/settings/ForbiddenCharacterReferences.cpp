#include "ForbiddenCharacterReferences.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>

namespace
{
    constexpr juce::juce_wchar escapeCharacter = 0xfdd0;
    constexpr std::string_view escapeCharacterUtf8 = "\xef\xb7\x90";

    /** A character other than NUL that XML 1.0 forbids, in text and in references. */
    bool isForbidden (juce::juce_wchar c)
    {
        return (c >= 0x01 && c <= 0x1f && c != '\t' && c != '\n' && c != '\r') || c == 0xfffe || c == 0xffff;
    }

    struct Reference
    {
        juce::juce_wchar character;
        size_t end;
    };

    /** The character reference ("&#27;", "&#x1B;") at 'at', where text[at] is '&'; none
        when what stands there is not one. Numbers beyond Unicode read as 0x110000. */
    std::optional<Reference> referenceAt (std::string_view text, size_t at)
    {
        if (text.substr (at, 2) != "&#")
            return std::nullopt;

        auto i = at + 2;
        const bool hex = text.substr (i, 1) == "x";
        i += hex ? 1 : 0;
        juce::juce_wchar character = 0;   // no digits read as 0, which is never escaped

        for (; i < text.size(); ++i)
        {
            const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[i]);

            if (digit < 0 || (! hex && digit > 9))
                break;

            character = std::min (character * (hex ? 16 : 10) + digit, 0x110000);
        }

        if (text.substr (i, 1) != ";")
            return std::nullopt;

        return Reference { character, i + 1 };
    }

    /** Where a comment, CDATA section or processing instruction starting at 'at' ends
        (references are not read inside it); 0 when none starts there. */
    size_t endOfMarkupWithoutReferences (std::string_view text, size_t at)
    {
        static constexpr std::pair<std::string_view, std::string_view> kinds[] = {
            { "<!--", "-->" }, { "<![CDATA[", "]]>" }, { "<?", "?>" }
        };

        for (const auto& [opening, closing] : kinds)
        {
            if (text.substr (at, opening.size()) == opening)
            {
                // Unclosed, it takes the rest of the text.
                return std::min (text.find (closing, at + opening.size()), text.size()) + closing.size();
            }
        }

        return 0;
    }

    void appendHex (std::string& text, juce::juce_wchar character)
    {
        char digits[8];
        int count = 0;

        do
        {
            digits[count++] = "0123456789ABCDEF"[character & 15];
            character >>= 4;
        }
        while (character != 0);

        while (count > 0)
            text.push_back (digits[--count]);
    }
}

bool ForbiddenCharacterReferences::escape (std::string_view text, std::string& escaped)
{
    // Most texts hold no such reference, and are read as they stand after a look at each
    // reference; the escape character needs no escape in them.
    bool holdsOne = false;

    for (auto at = text.find ("&#"); ! holdsOne && at != std::string_view::npos; at = text.find ("&#", at + 2))
    {
        const auto reference = referenceAt (text, at);
        holdsOne = reference.has_value() && isForbidden (reference->character);
    }

    if (! holdsOne)
        return false;

    // Outside comments, CDATA sections and processing instructions a reference stands in
    // content or in an attribute value (where a '<' cannot stand), or where expat refuses
    // the '&' and the escape as well (in a name, between attributes).
    size_t unreadUntil = 0;   // the end of a comment, CDATA section or processing instruction
    size_t copied = 0;
    std::string result;

    const auto replace = [&] (size_t from, size_t to, juce::juce_wchar character)
    {
        result.append (text.substr (copied, from - copied));
        result.append (escapeCharacterUtf8);
        appendHex (result, character);
        result.push_back (';');
        copied = to;
    };

    for (size_t i = 0; i < text.size();)
    {
        const auto c = text[i];

        if (c == escapeCharacterUtf8[0] && text.substr (i, escapeCharacterUtf8.size()) == escapeCharacterUtf8)
        {
            replace (i, i + escapeCharacterUtf8.size(), escapeCharacter);
            i += escapeCharacterUtf8.size();
            continue;
        }

        if (i >= unreadUntil && c == '<')
        {
            unreadUntil = endOfMarkupWithoutReferences (text, i);
        }
        else if (i >= unreadUntil && c == '&')
        {
            if (const auto reference = referenceAt (text, i);
                reference.has_value() && (isForbidden (reference->character) || reference->character == escapeCharacter))
            {
                replace (i, reference->end, reference->character);
                i = reference->end;
                continue;
            }
        }

        ++i;
    }

    if (copied == 0)   // nothing replaced
        return false;

    escaped = std::move (result.append (text.substr (copied)));
    return true;
}

std::string ForbiddenCharacterReferences::unescape (std::string_view text)
{
    std::string result;
    size_t copied = 0;

    for (auto at = text.find (escapeCharacterUtf8); at != std::string_view::npos; at = text.find (escapeCharacterUtf8, copied))
    {
        result.append (text.substr (copied, at - copied));
        auto i = at + escapeCharacterUtf8.size();
        juce::uint32 character = 0;

        for (int digit; i < text.size() && (digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) text[i])) >= 0; ++i)
            character = character * 16 + (juce::uint32) digit;

        char utf8[8] = {};
        juce::CharPointer_UTF8 (utf8).write ((juce::juce_wchar) character);
        result.append (utf8);
        copied = i + 1;   // past the ';' every escape ends with
    }

    result.append (text.substr (copied));
    return result;
}
