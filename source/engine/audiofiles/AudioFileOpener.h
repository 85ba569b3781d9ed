#pragma once

#include "AudioFileFormats.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** Opens an outside audio file for its samples, in the format its name's extension names
    (WAV, AIFF, FLAC or Ogg Vorbis). Of a WAV or AIFF file JUCE's reader is shown only the
    format and the samples (see AudioOnlyStream); FLAC and Ogg Vorbis files are decoded by
    readers of our own over the codec libraries (see FlacFileDecoder, OggVorbisFileDecoder).

    The codec libraries trust what a file says of itself, so this runs only in the decoder
    program, a sandboxed process of its own (see SandboxedDecoder); never in the host's.
*/
struct AudioFileOpener
{
    using Format = AudioFileFormats::Format;

    /** Reads the file from its start: a reader of it, or null with the reason in whyNot. */
    static std::unique_ptr<juce::AudioFormatReader> open (std::unique_ptr<juce::InputStream>, Format, juce::String& whyNot);
};
