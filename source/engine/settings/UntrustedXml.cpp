#include "UntrustedXml.h"

std::unique_ptr<juce::XmlElement> UntrustedXml::parse (const juce::String& text)
{
    // Markup is case-sensitive, but JUCE matches the entity keyword in any case.
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return nullptr;

    return juce::parseXML (text);
}
