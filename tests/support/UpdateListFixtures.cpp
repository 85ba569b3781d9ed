/*
 * Builds update-list XML: an Updates root carrying the given attributes, then a Products element
 * with one Varnic Product per entry, always followed by one product of another name.
 */
#include "UpdateListFixtures.h"

juce::String UpdateListFixtures::listWith (std::initializer_list<std::pair<const char*, const char*>> entries,
                                           const juce::String& rootAttributes)
{
    juce::XmlElement root ("Updates");

    // The attributes are split on semicolons and each is cut at its first "=", so "a=1;b=2" sets a
    // to 1 and b to 2.
    for (const auto& attribute : juce::StringArray::fromTokens (rootAttributes, ";", ""))
        root.setAttribute (attribute.upToFirstOccurrenceOf ("=", false, false),
                           attribute.fromFirstOccurrenceOf ("=", false, false));

    auto* products = root.createNewChildElement ("Products");

    for (const auto& [version, page] : entries)
    {
        auto* entry = products->createNewChildElement ("Product");
        entry->setAttribute ("name", "Varnic");
        entry->setAttribute ("ver", version);
        entry->setAttribute ("downloadpage", page);
    }

    auto* other = products->createNewChildElement ("Product");
    other->setAttribute ("name", "Other");
    other->setAttribute ("ver", "9.9.9");
    other->setAttribute ("downloadpage", "https://example.com/other");

    return root.toString();
}

juce::String UpdateListFixtures::cachedList (const char* version, const juce::String& page, juce::int64 downloadTime)
{
    // The page's UTF-8 pointer is only used during this call, and the time becomes an attribute: 5
    // gives downloadtime="5".
    return listWith ({ { version, page.toRawUTF8() } }, "downloadtime=" + juce::String (downloadTime));
}
