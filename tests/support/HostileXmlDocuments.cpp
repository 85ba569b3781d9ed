#include "HostileXmlDocuments.h"

#include "DocumentTypeFixtures.h"

namespace
{
    juce::String beforeRootCloses (const juce::String& goodDocument, const juce::String& piece)
    {
        const auto closing = goodDocument.lastIndexOf ("</");
        jassert (closing > 0);
        return goodDocument.substring (0, closing) + piece + goodDocument.substring (closing);
    }

    juce::String repeated (const char* piece, int times)
    {
        return juce::String::repeatedString (piece, times);
    }
}

std::vector<HostileXmlDocuments::Document> HostileXmlDocuments::of (const juce::String& goodDocument)
{
    const DocumentTypeFixtures documentTypes;
    const auto entityInText = documentTypes.variantsOf (goodDocument).at (1);
    jassert (juce::String (entityInText.name).contains ("itself, used in text"));

    // JUCE's parser reads each of these openings as ending where a depth count that
    // follows the markup would not, and then recurses on the elements after it.
    const auto deep = repeated ("<n>", 60000);

    return {
        { "a self-referring entity", entityInText.text, false },
        { "60,000 nested elements", beforeRootCloses (goodDocument, deep + repeated ("</n>", 60000)), false },
        { "3,000 nested elements", beforeRootCloses (goodDocument, repeated ("<n>", 3000) + repeated ("</n>", 3000)), false },
        { "a quote that opens no value, then 60,000 elements", beforeRootCloses (goodDocument, "<n '>" + deep), false },
        { "an unquoted value, then 60,000 elements", beforeRootCloses (goodDocument, "<a b=x\">" + deep), false },
        { "an entity name that swallows markup, then 60,000 elements", beforeRootCloses (goodDocument, "&<?;" + deep + "?>"), false },
        { "a processing instruction followed by text", beforeRootCloses (goodDocument, "<?x?>y"), true },
        { "a character reference cut off by the end", goodDocument.substring (0, goodDocument.lastIndexOf ("</")) + "&#x", false },
        { "the plain document", goodDocument, true },
    };
}
