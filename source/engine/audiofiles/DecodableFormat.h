#pragma once

#include <juce_core/juce_core.h>

/** Whether JUCE's WAV or AIFF reader decodes what a format chunk describes, read from the
    chunk's own bytes before any reader sees them.

    JUCE's readers trust the format chunk: a channel count they read as a negative
    number, a frame wider than the buffer they decode through, a depth they have no
    conversion for or a rate they misread each makes them write out of bounds, spin or
    play noise. So a decoder is shown only the formats on the list in
    DecodableFormat.cpp, each of which its reader was read to decode correctly; every
    other is refused with a reason that names it. Any thread.
*/
struct DecodableFormat
{
    /** The most channels taken: as many as immersive-audio WAV files carry, and the last
        channel JUCE's channel layouts can name (discreteChannel0 + 127). */
    static constexpr int maxChannels = 128;

    /** The buffer JUCE's WAV and AIFF readers decode through, a frame at least at a time. */
    static constexpr int readerBufferBytes = 480 * 3 * 4;

    /** Why the reader would not decode the samples this WAV "fmt " chunk content (at least
        16 bytes) describes correctly, or empty when it would. */
    static juce::String whyNotWav (const juce::MemoryBlock& format);

    /** The same for an AIFF or AIFC "COMM" chunk's content (at least 18 bytes). */
    static juce::String whyNotAiff (const juce::MemoryBlock& format);
};
