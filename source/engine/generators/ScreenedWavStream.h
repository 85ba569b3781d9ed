#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** An audio file as JUCE's readers should see it: in a WAV file, every iXML or axml
    chunk whose text UntrustedXml refuses reads as a JUNK chunk, which the WAV reader
    skips, so that text never reaches juce::parseXML. Every other byte, and every other
    format, reads as the file holds it; the samples play as they would anyway.

    JUCE's WAV reader parses those two chunks (and no other) as XML while it opens a
    file. The chunks are found here by the same walk it takes, so it meets none that
    was not screened. Chunks longer than maxXmlChunkBytes are hidden unread.
    Whichever thread reads the file; it blocks where the source does.
*/
class ScreenedWavStream : public juce::InputStream
{
public:
    /** Screens the source from its current position, where the file starts, and leaves
        it there. */
    explicit ScreenedWavStream (std::unique_ptr<juce::InputStream> source);

    /** How many chunks read as JUNK. */
    int getNumHiddenChunks() const noexcept   { return (int) hiddenChunks.size(); }

    static constexpr juce::uint32 maxXmlChunkBytes = 16 * 1024 * 1024;

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    void findRefusedXmlChunks();
    bool isRefusedXmlChunk (juce::uint32 length);

    std::unique_ptr<juce::InputStream> source;
    std::vector<juce::int64> hiddenChunks;   // where the four-byte type of each hidden chunk starts

    JUCE_DECLARE_NON_COPYABLE (ScreenedWavStream)
};
