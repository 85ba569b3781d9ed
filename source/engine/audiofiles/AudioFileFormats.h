#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The formats of outside audio files the generator plays (WAV, AIFF, FLAC and Ogg
    Vorbis): which one a file's name names, and the name the decoder program is told it
    by. Naming a format reads nothing, so the plug-in does it in the host's process; the
    decoding is the decoder program's (see AudioFileOpener).
*/
struct AudioFileFormats
{
    enum class Format { wav, aiff, flac, oggVorbis };

    /** The format a file's extension names, as juce::AudioFormatManager would pick it. */
    static std::optional<Format> formatOf (const juce::File&);

    /** The name the decoder program is told a format by, and back. */
    static const char* nameOf (Format);
    static std::optional<Format> formatNamed (const juce::String&);
};
