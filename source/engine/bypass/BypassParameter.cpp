/*
 * Gives the bypass parameter's name, cut to the host's limit.
 */
#include "BypassParameter.h"

juce::String BypassParameter::getName (int maximumStringLength) const
{
    return juce::String ("Bypass").substring (0, maximumStringLength);
}
