/*
 * Serves samples already held in memory through JUCE's reader interface. The constructor sets the
 * reader's rate, length, depth and channel count. readSamples then copies the part of a request
 * that the buffer holds and leaves the rest silent.
 */
#include "DecodedAudioReader.h"

DecodedAudioReader::DecodedAudioReader (const juce::String& formatName, juce::AudioBuffer<float> samples, double rate,
                                        juce::int64 lengthInFile, unsigned int bits)
    : juce::AudioFormatReader (nullptr, formatName), decoded (std::move (samples))
{
    // Checked only in debug builds. lengthInFile may be longer than the buffer, and readSamples
    // pads the part past the held samples.
    jassert (decoded.getNumChannels() <= keptChannels && lengthInFile >= decoded.getNumSamples());

    sampleRate = rate;
    lengthInSamples = lengthInFile;
    bitsPerSample = bits;
    // This tells AudioFormatReader::read to treat the int* destinations as float buffers, which
    // readSamples relies on when it casts them.
    usesFloatingPointData = true;
    numChannels = (unsigned int) decoded.getNumChannels();
}

bool DecodedAudioReader::readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                                      juce::int64 startSampleInFile, int numSamples)
{
    // With floating-point data the destinations hold floats. AudioFormatReader::read
    // never asks for a start before 0.
    const auto available = (int) juce::jlimit ((juce::int64) 0, (juce::int64) numSamples,
                                               (juce::int64) decoded.getNumSamples() - startSampleInFile);

    for (int c = 0; c < numDestChannels; ++c)
    {
        auto* destination = destChannels[c];

        if (destination == nullptr)
            continue;

        auto* out = reinterpret_cast<float*> (destination) + startOffsetInDestBuffer;
        // Zeroing first silences both the tail past the held samples and any channel beyond those
        // held. For example, with 1000 samples held, a request of 200 from 900 copies 100 and
        // leaves 100 as zeros.
        std::fill (out, out + numSamples, 0.0f);

        if (c < decoded.getNumChannels() && available > 0)
            std::copy_n (decoded.getReadPointer (c, (int) startSampleInFile), available, out);
    }

    return true;
}
