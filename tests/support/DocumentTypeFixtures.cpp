#include "DocumentTypeFixtures.h"

DocumentTypeFixtures::DocumentTypeFixtures()
    : subset (folder.getChildFile ("subset.dtd")),
      entities (folder.getChildFile ("entities.dtd"))
{
    subset.replaceWithText ("<!ENTITY e \"x&e;\">");
    entities.replaceWithText ("<!ENTITY e \"xxxxxx&e;\">");
}

// JUCE follows a reference inside an entity's value only when the '&' stands at the
// position that equals the index of the entity's name among the document type's
// blank-separated tokens (a parameter entity's tokens taking its reference's place);
// each value here is padded so that the self-reference (or the cycle) is followed.
std::vector<DocumentTypeFixtures::Document> DocumentTypeFixtures::variantsOf (const juce::String& goodDocument) const
{

    // The root is the first tag that starts with a letter (not "<?" or "<!").
    int rootStart = 0;

    while ((rootStart = goodDocument.indexOfChar (rootStart, '<')) >= 0
           && ! juce::CharacterFunctions::isLetter (goodDocument[rootStart + 1]))
        ++rootStart;

    jassert (rootStart >= 0);
    const auto prolog = goodDocument.substring (0, rootStart);
    const auto element = goodDocument.substring (rootStart);
    const auto rootTag = element.substring (1).initialSectionContainingOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.:");
    const auto closing = element.lastIndexOf ("</");
    jassert (rootTag.isNotEmpty() && closing > 0);

    const auto inAttribute = [&] (const juce::String& reference)
    {
        const auto nameEnd = 1 + rootTag.length();
        return element.substring (0, nameEnd) + " note=\"" + reference + "\"" + element.substring (nameEnd);
    };
    const auto inText = [&] (const juce::String& reference)
    {
        return element.substring (0, closing) + "<Note>" + reference + "</Note>" + element.substring (closing);
    };
    const auto doctype = [&] (const juce::String& rest) { return "<!DOCTYPE " + rootTag + rest + ">\n"; };

    return {
        { "an entity referring to itself, used in an attribute",
          prolog + doctype (" [<!ENTITY e \"x&e;\">]") + inAttribute ("&e;") },
        { "an entity referring to itself, used in text",
          prolog + doctype (" [<!ENTITY e \"x&e;\">]") + inText ("&e;") },
        { "two entities referring to each other",
          prolog + doctype (" [<!ENTITY a \"x&b;\"> <!ENTITY b \"xxxx&a;\">]") + inAttribute ("&a;") },
        { "a parameter entity naming a local file",
          prolog + doctype (" [<!ENTITY % p SYSTEM \"" + entities.getFullPathName() + "\"> %p;]") + inAttribute ("&e;") },
        { "an external subset naming a local file",
          prolog + doctype (" SYSTEM \"" + subset.getFullPathName() + "\"") + inAttribute ("&e;") },
        { "a document type without entities",
          prolog + doctype ({}) + element },
        { "an entity declared in odd case after leading white space",
          " \r\n\t" + prolog + doctype (" [<!eNtItY e \"x&e;\">]") + inAttribute ("&e;") },
        { "a document type in odd case",
          prolog + "<!DocType " + rootTag + ">\n" + element },
    };
}
