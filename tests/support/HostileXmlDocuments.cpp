#include "HostileXmlDocuments.h"

#include "DocumentTypeFixtures.h"

std::vector<HostileXmlDocuments::Document> HostileXmlDocuments::of (const juce::String& goodDocument)
{
    const DocumentTypeFixtures documentTypes;
    const auto entityInText = documentTypes.variantsOf (goodDocument).at (1);
    jassert (juce::String (entityInText.name).contains ("itself, used in text"));

    return {
        { "a self-referring entity", entityInText.text, true },
        { "60,000 nested elements", nestedIn (goodDocument, 60000), true },
        { "3,000 nested elements", nestedIn (goodDocument, 3000), true },
        { "the plain document", goodDocument, false },
    };
}

juce::String HostileXmlDocuments::nestedIn (const juce::String& goodDocument, int depth)
{
    const auto closing = goodDocument.lastIndexOf ("</");
    jassert (closing > 0);

    juce::MemoryOutputStream text;
    text << goodDocument.substring (0, closing);

    for (int i = 0; i < depth; ++i)
        text << "<n>";

    for (int i = 0; i < depth; ++i)
        text << "</n>";

    text << goodDocument.substring (closing);
    return text.toString();
}
