#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** XML text that comes from outside the program: a stored state, the cached update
    list, a downloaded one, the metadata inside an audio file.

    JUCE's parser recurses once per nested element and expands entities without a
    limit (one that refers to itself recurses until the stack runs out), so either can
    take the host down on a thread with an ordinary stack. The program never writes a
    document type or an entity, and its deepest document is a handful of levels: text
    with either, or nested deeper than maxDepth, is refused before JUCE sees it.
*/
struct UntrustedXml
{
    /** Far deeper than anything the program or a field recorder writes, far shallower
        than what a small thread stack survives in JUCE's parser. */
    static constexpr int maxDepth = 64;

    /** True when JUCE's parser may be given this text: no document type, no entity
        declaration, no element nested deeper than maxDepth. One pass, no recursion. */
    static bool isAcceptable (const juce::String& text);

    /** The document's root element, or null when the text is not acceptable or does
        not parse. Nothing outside the text is ever read. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
};
