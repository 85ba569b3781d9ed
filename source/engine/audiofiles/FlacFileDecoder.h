#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** Decodes a FLAC file from outside, through libFLAC's stream decoder, in one sequential
    pass that never seeks.

    Plays only frames libFLAC has checked, in order, that agree with the STREAMINFO before
    them (its channels and rate; each frame's own bit depth is used); any decoder error,
    gap or shortfall against the announced length refuses the file, and the first refusal
    ends the reading. The stream ends where its frames hold the announced length, so a
    tag appended after them is never read; without one, every byte must be a frame. It
    stops a frame past AudioFileLimits::maxLengthSeconds, so no file costs more than
    decoding that much, and keeps only the first DecodedAudioReader::keptChannels channels.
*/
class FlacFileDecoder
{
public:
    /** Reads the file from its start: a reader of its samples (see DecodedAudioReader),
        or null with the reason in whyNot. */
    static std::unique_ptr<juce::AudioFormatReader> decode (juce::InputStream& file, juce::String& whyNot);
};
