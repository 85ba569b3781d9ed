#pragma once

#include <juce_core/juce_core.h>

/** Bits of the command word a post instance leaves for the pre instance of its group. */
enum GroupCommand : juce::int32
{
    inputSwitchChanged      = 0x2,
    sharedParametersChanged = 0x200,
    startNoiseBurst         = 0x400,
    restartGenerators       = 0x800,
    stopGenerators          = 0x1000
};

/** A newer word joins the bits not yet taken instead of erasing them; only restart and
    stop exclude each other, and the newer of the two wins. */
constexpr juce::int32 mergeCommandWords (juce::int32 pending, juce::int32 newer) noexcept
{
    if ((newer & (restartGenerators | stopGenerators)) != 0)
        pending &= ~(restartGenerators | stopGenerators);

    return pending | newer;
}
