#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** A WAV (RIFF or RF64) or AIFF/AIFC file as JUCE's readers should see it: a file of
    two chunks, the format chunk and the samples, and nothing else.

    JUCE's readers parse every metadata chunk they know while they open a file (XML,
    cue labels, loop points, broadcast texts), and some of that parsing loops, reads
    the rest of the file or allocates what a chunk claims. The generator needs none of
    it, so no metadata chunk is ever shown to them.

    The view is built once, from the file's start: the chunk headers are walked, read
    a block at a time, and the format chunk is copied here; afterwards only the sample
    bytes are read from the file. A file changed between the two cannot show a reader a
    chunk that was not walked, and a read costs the same however many chunks the file
    has. An RF64 file is shown as a RIFF one, which the caller's size bound always allows,
    and an extensible WAV format with a channel mask of 0, naming no speakers.
    Whichever thread opens the file; it blocks where the file does.
*/
class AudioOnlyStream : public juce::InputStream
{
public:
    /** What a decoder may be given of this file, read from its current position: the
        view of a WAV or AIFF file, any other file as it is, or null with the reason
        when the file says it is a WAV or AIFF file and holds no format and samples, or
        samples in a format its reader does not decode (see DecodableFormat). */
    static std::unique_ptr<juce::InputStream> forDecoder (std::unique_ptr<juce::InputStream> file, juce::String& whyNot);

    /** No format chunk the readers know is anywhere near this long. */
    static constexpr juce::uint32 maxFormatBytes = 4096;

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    AudioOnlyStream (std::unique_ptr<juce::InputStream> file, juce::MemoryBlock header, juce::int64 samplesStart, juce::int64 samplesLength);

    std::unique_ptr<juce::InputStream> source;
    const juce::MemoryBlock header;        // the container, the format chunk and the samples' chunk header
    const juce::int64 samplesStart;        // where the samples lie in the file
    juce::int64 samplesLength;             // cut short where a read of the samples finds nothing
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE (AudioOnlyStream)
};
