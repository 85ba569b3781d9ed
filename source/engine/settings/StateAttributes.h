#pragma once

#include <juce_core/juce_core.h>

/** Reading a stored state's attributes, which come from outside and are untrusted.

    Each reader gives the field's load default when the attribute is missing, parses
    what JUCE's own getters parse, and never lets a hostile text produce undefined
    behaviour or a non-finite number.
*/
struct StateAttributes
{
    static bool readBool (const juce::XmlElement&, const juce::Identifier& name, bool defaultValue);

    /** The leading decimal number of the text (0 when there is none), saturated to
        the int range instead of wrapping. */
    static int readInt (const juce::XmlElement&, const juce::Identifier& name, int defaultValue);

    /** The text's leading number, or the given fallback when that number is not
        finite; a missing attribute gives the default. */
    static double readDouble (const juce::XmlElement&, const juce::Identifier& name,
                              double defaultValue, double valueWhenNotFinite);

    /** As readDouble, for a float field: a number beyond the float range counts as
        not finite. */
    static float readFloat (const juce::XmlElement&, const juce::Identifier& name,
                            float defaultValue, float valueWhenNotFinite);

    static int readIntInRange (const juce::XmlElement&, const juce::Identifier& name,
                               int defaultValue, int minimum, int maximum);
};
