#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** What the decoder program tells the plug-in of one file, and its bytes on the pipe
    between them: either the reason the file was refused, or the file's rate, channels and
    length, followed, when asked for and playable, by its first one or two channels.

    The plug-in trusts none of it: read() bounds every field before it uses or allocates
    by it, and anything that breaks the layout below is refused, with what broke.

        "VDR1"                        magic and version
        u8      0 refused, 1 audio
        refused: u32 n (at most maxReasonBytes), n bytes of UTF-8 without control characters
        audio:   f64 rate, u32 channels in the file, i64 length in samples, u8 samples follow,
                 then, when they do, min (channels, 2) x length f32, one channel after the other
        nothing after it

    Numbers are in the machine's own order: both ends are built together for it.
*/
struct DecoderReply
{
    /** The longest reason that is read. */
    static constexpr int maxReasonBytes = 1024;

    /** The most channels a file of a format we read can hold (Ogg Vorbis). */
    static constexpr juce::uint32 maxChannels = 255;

    /** Refused with this reason, when not empty; the rest then means nothing. */
    juce::String refusal;
    bool brokeTheProtocol = false;        // refused by read(): the bytes were not a reply

    double sampleRate = 0.0;
    juce::uint32 channels = 0;            // in the file
    juce::int64 lengthInSamples = 0;      // in the file
    juce::AudioBuffer<float> samples;     // its first channels, or none

    /** Whether a reply that asks for samples carries them: those of a file the generator
        plays, at a rate it takes and no longer than it plays. */
    bool carriesSamples() const noexcept;

    /** How many channels the samples hold: as many as the generator plays. */
    int keptChannels() const noexcept;

    /** Writes a reply; false when the stream would not take it all. */
    static bool writeRefusal (juce::OutputStream&, const juce::String& reason);
    static bool writeAudio (juce::OutputStream&, double sampleRate, juce::uint32 channels, juce::int64 lengthInSamples,
                            const juce::AudioBuffer<float>* samples);

    /** Reads a reply that was asked for samples or not; a reply that breaks the layout
        comes back refused, with what broke. */
    static DecoderReply read (juce::InputStream&, bool samplesAsked);
};
