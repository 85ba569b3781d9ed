/*
 * Reads typed values from a stored state's XML attributes, and each reader gives the caller's
 * default when the attribute is absent. readFloat is built on readDouble, and readIntInRange on
 * readInt, so they share the missing-attribute and parsing rules.
 */
#include "StateAttributes.h"
#include "IntegerText.h"

bool StateAttributes::readBool (const juce::XmlElement& e, const juce::Identifier& name, bool defaultValue)
{
    return e.getBoolAttribute (name, defaultValue);
}

int StateAttributes::readInt (const juce::XmlElement& e, const juce::Identifier& name, int defaultValue)
{
    // The default applies only when the attribute is missing; an attribute that is present, even
    // an empty one, is parsed.
    return e.hasAttribute (name.toString()) ? IntegerText::readLeading (e.getStringAttribute (name)) : defaultValue;
}

double StateAttributes::readDouble (const juce::XmlElement& e, const juce::Identifier& name,
                                    double defaultValue, double valueWhenNotFinite)
{
    if (! e.hasAttribute (name.toString()))
        return defaultValue;

    const auto value = e.getDoubleAttribute (name);
    return std::isfinite (value) ? value : valueWhenNotFinite;
}

float StateAttributes::readFloat (const juce::XmlElement& e, const juce::Identifier& name,
                                  float defaultValue, float valueWhenNotFinite)
{
    const auto value = readDouble (e, name, defaultValue, valueWhenNotFinite);
    // A double outside the float range, such as 1e300, would overflow the cast, so it gets the
    // not-finite fallback instead.
    return std::abs (value) <= std::numeric_limits<float>::max() ? (float) value : valueWhenNotFinite;
}

int StateAttributes::readIntInRange (const juce::XmlElement& e, const juce::Identifier& name,
                                     int defaultValue, int minimum, int maximum)
{
    return juce::jlimit (minimum, maximum, readInt (e, name, defaultValue));
}
