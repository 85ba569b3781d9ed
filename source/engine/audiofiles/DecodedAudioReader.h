#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** A reader over samples already decoded into memory: what our FLAC and Ogg Vorbis
    decoders give, and what the loader resamples of the decoder program's reply.

    It holds at most the first keptChannels channels (all the generator plays) and at
    most what the decoder took before it stopped; lengthInSamples is the length the
    decoder found, which is more than it holds when it stopped at the loader's limit, so
    such a file reads as too long wherever it is checked. Samples not held read as 0.
*/
class DecodedAudioReader : public juce::AudioFormatReader
{
public:
    /** The generator plays one or two channels; a decoder keeps no more than these. */
    static constexpr int keptChannels = 2;

    /** samples: the first channels of the file (at most keptChannels) at the file's
        rate; lengthInFile: at least samples' length. */
    DecodedAudioReader (const juce::String& formatName, juce::AudioBuffer<float> samples, double sampleRate,
                        juce::int64 lengthInFile, unsigned int bitsPerSample);

    bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    const juce::AudioBuffer<float> decoded;

    JUCE_DECLARE_NON_COPYABLE (DecodedAudioReader)
};
