#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** Decodes an Ogg Vorbis file from outside, through libvorbisfile, in one sequential pass. */
class OggVorbisFileDecoder
{
public:
    /** Each stream of a chained file sets up a decoder of its own, some 0.4 ms each
        (30,000 tiny streams took 12 s, where 10 s of stereo decodes in tens of ms): no
        file the generator can play needs more streams than this, and this many cost
        about what decoding 10 s does. */
    static constexpr int maxStreams = 100;

    /** Reads the file from its start: a reader of its samples (see DecodedAudioReader),
        or null with the reason in whyNot. */
    static std::unique_ptr<juce::AudioFormatReader> decode (juce::InputStream& file, juce::String& whyNot);
};
