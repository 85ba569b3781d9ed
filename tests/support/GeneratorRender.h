#pragma once

#include "engine/generators/SignalGenerator.h"

/** Renders a generator's port the way the pre instance does: block after block, over a
    block of 'input' samples (port 1) or added onto them (port 2). */
struct GeneratorRender
{
    static juce::AudioBuffer<float> render (SignalGenerator& generator, int numChannels, int numSamples,
                                            bool add = false, float input = 0.25f, int blockSize = 333);
};
