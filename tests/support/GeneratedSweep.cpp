#include "GeneratedSweep.h"

#include "engine/generators/ExponentialChirpGenerator.h"
#include "engine/generators/SignalGenerator.h"

std::vector<float> GeneratedSweep::render (double sampleRate, int periods)
{
    constexpr int blockSize = 512;

    SignalGeneratorParameter record;
    SignalGenerator generator (record);
    generator.prepareToPlay (sampleRate);

    // As the pre instance takes the record the post instance publishes.
    auto incoming = record;
    incoming.sgType = signalTypeExpChirp;
    incoming.level = 0.01;
    incoming.chirpRepeatCount = periods;
    generator.reconfigure (incoming);
    record = incoming;
    generator.restart();

    std::vector<float> samples ((size_t) (periods * ExponentialChirpGenerator::periodLength));
    juce::AudioBuffer<float> block (1, blockSize);

    for (size_t start = 0; start < samples.size(); start += blockSize)
    {
        const auto n = (int) std::min ((size_t) blockSize, samples.size() - start);
        block.setSize (1, n, false, false, true);
        generator.generate (block, false);
        std::copy_n (block.getReadPointer (0), n, samples.begin() + (std::ptrdiff_t) start);
    }

    return samples;
}
