#include "GeneratorRender.h"

juce::AudioBuffer<float> GeneratorRender::render (SignalGenerator& generator, int numChannels, int numSamples,
                                                  bool add, float input, int blockSize)
{
    juce::AudioBuffer<float> out (numChannels, numSamples);

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto n = std::min (blockSize, numSamples - start);
        juce::AudioBuffer<float> block (numChannels, n);

        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), input, n);

        generator.generate (block, add);

        for (int c = 0; c < numChannels; ++c)
            out.copyFrom (c, start, block, c, 0, n);
    }

    return out;
}
