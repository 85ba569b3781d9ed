#include "UntrustedXml.h"

#include <string_view>

namespace
{
    /** The deepest nesting JUCE's parser could reach in this text. It follows the
        parser's own reading (comments, processing instructions and CDATA skipped, quoted
        attribute values read whole) so that no markup hidden from the count can open an
        element; where the text is malformed it counts high, never low.

        It reads bytes, not characters: every byte that matters is ASCII, which UTF-8
        never uses inside a longer character, and text that is not valid UTF-8 cannot
        lead a byte-wise reading past its end. */
    int deepestNesting (std::string_view text) noexcept
    {
        int depth = 0, deepest = 0;
        bool inTag = false;
        size_t i = 0;

        const auto startsWith = [&] (std::string_view s) { return text.compare (i, s.size(), s) == 0; };
        const auto skipPast = [&] (std::string_view s)
        {
            const auto found = text.find (s, i);
            i = found == std::string_view::npos ? text.size() : found + s.size();
        };

        while (i < text.size())
        {
            if (startsWith ("<!--"))   { skipPast ("-->"); continue; }
            if (startsWith ("<?"))     { skipPast ("?>");  continue; }

            const auto c = text[i];

            if (inTag)
            {
                if (c == '"' || c == '\'')
                {
                    const auto closing = text.find (c, i + 1);
                    i = closing == std::string_view::npos ? text.size() : closing;
                }
                else if (startsWith ("/>"))
                {
                    depth = juce::jmax (0, depth - 1);
                    inTag = false;
                }
                else if (c == '>')
                {
                    inTag = false;
                }
            }
            else if (c == '<')
            {
                if (startsWith ("<![CDATA["))  { skipPast ("]]>"); continue; }

                if (startsWith ("</"))
                {
                    depth = juce::jmax (0, depth - 1);   // a stray close tag opens no room
                    skipPast (">");
                    continue;
                }

                deepest = juce::jmax (deepest, ++depth);
                inTag = true;
            }

            ++i;
        }

        return deepest;
    }
}

bool UntrustedXml::isAcceptable (const juce::String& text)
{
    // Markup is case-sensitive, but JUCE matches the entity keyword in any case.
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return false;

    return deepestNesting (text.toRawUTF8()) <= maxDepth;
}

std::unique_ptr<juce::XmlElement> UntrustedXml::parse (const juce::String& text)
{
    if (! isAcceptable (text))
        return nullptr;

    return juce::parseXML (text);
}
