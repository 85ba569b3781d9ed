#include "UntrustedXml.h"

#include <cstring>

namespace
{
    using Pointer = juce::String::CharPointerType;

    bool startsWith (Pointer p, const char* ascii) noexcept
    {
        return p.compareUpTo (juce::CharPointer_ASCII (ascii), (int) std::strlen (ascii)) == 0;
    }

    // Moves p past the next occurrence of ascii, or to the end of the text.
    void skipPast (Pointer& p, const char* ascii) noexcept
    {
        const auto found = p.indexOf (juce::CharPointer_ASCII (ascii));

        if (found < 0)
            p = p.findTerminatingNull();
        else
            p += found + (int) std::strlen (ascii);
    }

    /** The deepest nesting JUCE's parser could reach in this text. It follows the
        parser's own reading (comments, processing instructions and CDATA skipped, quoted
        attribute values read whole) so that no markup hidden from the count can open an
        element; where the text is malformed it counts high, never low. */
    int deepestNesting (const juce::String& text) noexcept
    {
        int depth = 0, deepest = 0;
        bool inTag = false;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            if (startsWith (p, "<!--"))   { skipPast (p, "-->"); continue; }
            if (startsWith (p, "<?"))     { skipPast (p, "?>");  continue; }

            const auto c = *p;

            if (inTag)
            {
                if (c == '"' || c == '\'')
                {
                    ++p;

                    while (! p.isEmpty() && *p != c)
                        ++p;
                }
                else if (c == '/' && p[1] == '>')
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
                if (startsWith (p, "<![CDATA["))  { skipPast (p, "]]>"); continue; }

                if (p[1] == '/')
                {
                    depth = juce::jmax (0, depth - 1);   // a stray close tag opens no room
                    skipPast (p, ">");
                    continue;
                }

                deepest = juce::jmax (deepest, ++depth);
                inTag = true;
            }

            if (! p.isEmpty())
                ++p;
        }

        return deepest;
    }
}

bool UntrustedXml::isAcceptable (const juce::String& text)
{
    // Markup is case-sensitive, but JUCE matches the entity keyword in any case.
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return false;

    return deepestNesting (text) <= maxDepth;
}

std::unique_ptr<juce::XmlElement> UntrustedXml::parse (const juce::String& text)
{
    if (! isAcceptable (text))
        return nullptr;

    return juce::parseXML (text);
}
