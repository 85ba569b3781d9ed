#pragma once

#include "engine/settings/SandwichParameterForSerialization.h"

/** The last steps of the post output: the channel mode, then the output switch. */
struct OutputStage
{
    /** Applies an OutChannelMode in place to a mono or stereo signal. */
    static void applyChannelMode (float* const* channels, int numChannels, int numSamples, int mode) noexcept;

    /** Replaces the processed block with the output the settings select. */
    static void applyOutputSwitch (float* const* processed, const float* const* bypassed, int numChannels,
                                   int numSamples, const SandwichParameterForSerialization& settings) noexcept;
};
