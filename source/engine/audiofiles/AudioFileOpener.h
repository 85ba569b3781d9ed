#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

/** Opens an audio file for its samples, for the generator's loader and for the file
    chooser's check alike: only a regular file (see RegularFileInputStream), in the
    format its extension names (WAV, AIFF, FLAC or Ogg Vorbis), no larger than
    AudioFileLimits::maxFileBytes. Of a WAV or AIFF file JUCE's reader is shown only the format and the
    samples (see AudioOnlyStream); FLAC and Ogg Vorbis files are decoded by readers of
    our own over the codec libraries (see FlacFileDecoder, OggVorbisFileDecoder).

    Any thread but the audio thread; it blocks while the disk does, so never on the
    host's message thread either.
*/
class AudioFileOpener
{
public:
    /** Gives a file's bytes, or null with the reason it cannot. */
    using StreamSource = std::function<std::unique_ptr<juce::InputStream> (const juce::File&, juce::String& whyNot)>;

    /** Opens files through the process's stream source as it is now. */
    AudioFileOpener();

    /** A reader of the file, or null with the reason in whyNot. */
    std::unique_ptr<juce::AudioFormatReader> open (const juce::File&, juce::String& whyNot);

    /** How every opener made from now on gets a file's bytes, for the whole process;
        null puts back the default, which reads regular files only. Tests hand in
        stand-ins that block. */
    static void setStreamSource (StreamSource);

    /** The default source: the bytes of a regular file (see RegularFileInputStream). */
    static std::unique_ptr<juce::InputStream> openRegularFile (const juce::File&, juce::String& whyNot);

private:
    StreamSource openStream;
    juce::AudioFormatManager formats;

    JUCE_DECLARE_NON_COPYABLE (AudioFileOpener)
};
