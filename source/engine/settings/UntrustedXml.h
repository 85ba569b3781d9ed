#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** XML text that comes from outside the program: a stored state, the cached update
    list, a downloaded one.

    JUCE's parser is made for documents the program wrote itself: it recurses once per
    nested element, expands entities without a limit, loops or reads past the text on
    some malformed markup. Text from outside goes to expat instead, which parses without
    recursion and reports what it cannot read, and the tree is built here from expat's
    callbacks. Documents the program writes come out as JUCE's parser gives them.
*/
struct UntrustedXml
{
    /** Far deeper than anything the program writes (about five levels); deeper text is
        refused, so nothing that walks a tree by recursion meets a deep one. */
    static constexpr int maxDepth = 64;

    /** Far more than any element the program writes has (31). Attributes are appended
        one by one, each after a search through those before it, so this bounds the work. */
    static constexpr int maxAttributes = 128;

    /** Which character references a document may hold. */
    enum class References
    {
        xml,          // those XML 1.0 allows
        juceWriter    // also those JUCE's writer makes of the characters XML 1.0 forbids
                      // (ForbiddenCharacterReferences), as a state the program wrote holds them
    };

    /** The document's root element, or null when the text is not well-formed XML (but for
        the references 'references' allows), has a document type (and so could declare
        entities), nests deeper than maxDepth or has an element with more than
        maxAttributes. Any thread; nothing outside the text is ever read. Text that is only
        whitespace between elements is dropped, as JUCE's parser drops it. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text, References references = References::xml);
};
