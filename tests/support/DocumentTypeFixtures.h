#pragma once

#include "ScratchFolder.h"

#include <juce_core/juce_core.h>

#include <vector>

/** A good document rewritten to carry a document type, in the ways that make JUCE's
    parser expand entities without end, read a local file, or merely declare a type.
    The local files, each declaring a self-referring entity, live in a folder that goes
    away with the object. */
class DocumentTypeFixtures
{
public:
    struct Document
    {
        const char* name;
        juce::String text;
    };

    DocumentTypeFixtures();

    /** The variants of a document whose root element has content and a closing tag. */
    std::vector<Document> variantsOf (const juce::String& goodDocument) const;

private:
    const ScratchFolder folder { "varnic-doctype" };
    const juce::File subset;     // read as the external subset
    const juce::File entities;   // read as a parameter entity
};
