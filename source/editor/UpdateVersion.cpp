/*
 * Splits the text at dots and reads the leading integer of each of the first three parts.
 */
#include "UpdateVersion.h"

#include "engine/settings/IntegerText.h"

UpdateVersion parseVersion (const juce::String& text)
{
    const auto tokens = juce::StringArray::fromTokens (text, ".", "\"");

    return { IntegerText::readLeading (tokens[0]), IntegerText::readLeading (tokens[1]), IntegerText::readLeading (tokens[2]) };
}
