#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A good document and the same document made hostile to JUCE's parser, which recurses
    once per nested element and expands a self-referring entity without end. */
struct HostileXmlDocuments
{
    struct Document
    {
        const char* name;
        juce::String text;
        bool hostile;
    };

    /** The good document whose root has content and a closing tag; with a
        self-referring entity used in it; with 60,000 nested elements in its root (too
        big for a size-bounded reader); with 3,000 (small enough for one, deep enough to
        overflow a small thread stack). */
    static std::vector<Document> of (const juce::String& goodDocument);

    /** The document with depth nested elements just inside its root. */
    static juce::String nestedIn (const juce::String& goodDocument, int depth);
};
