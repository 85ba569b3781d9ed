#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A good document and the same document made hostile to JUCE's parser: markup that it
    recurses on, expands, loops on or reads past the text on. */
struct HostileXmlDocuments
{
    struct Document
    {
        const char* name;
        juce::String text;
        bool read;   // what the good document says takes effect
    };

    /** The good document (whose root has content and a closing tag) as it is, and with
        each hostile piece put just before its root's closing tag. */
    static std::vector<Document> of (const juce::String& goodDocument);
};
