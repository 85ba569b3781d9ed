#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Parses XML text that comes from outside the program: a stored state, the cached
    update list, a downloaded one. */
struct UntrustedXml
{
    /** The document's root element, or null when the text does not parse or carries a
        document type or an entity declaration. The program never writes either, and
        JUCE's parser expands entities without a limit: one that refers to itself
        recurses until the stack runs out. Nothing outside the text is ever read. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
};
