/*
 * Hides refused iXML and axml chunks of a WAV file by rewriting their four type bytes as JUNK on
 * every read. The constructor walks the chunks once, as JUCE's WAV reader does, and records where
 * each refused chunk's type starts. After that, read() patches those bytes wherever they fall in
 * the range it returns, and every other call passes straight to the source. Because the patch
 * depends only on absolute positions, seeking needs no state of its own here.
 */
#include "ScreenedWavStream.h"

#include "engine/settings/UntrustedXml.h"

namespace
{
    int chunkName (const char* name) noexcept
    {
        // The four characters as the little-endian int that readInt returns for them, so chunk
        // types compare as plain ints.
        return (int) juce::ByteOrder::littleEndianInt (name);
    }

    constexpr char junk[] = { 'J', 'U', 'N', 'K' };
}

ScreenedWavStream::ScreenedWavStream (std::unique_ptr<juce::InputStream> sourceStream)
    : source (std::move (sourceStream))
{
    // The walk moves the stream, so it is put back at the file's start for the reader.
    const auto start = source->getPosition();
    findRefusedXmlChunks();
    source->setPosition (start);
}

bool ScreenedWavStream::isRefusedXmlChunk (juce::uint32 length)
{
    // A chunk this long is hidden without being read into memory.
    if (length > maxXmlChunkBytes)
        return true;

    // The text exactly as JUCE's reader makes it of the chunk.
    juce::MemoryBlock chunk;
    // Advances the source past the text; the walk then seeks to the chunk's end anyway.
    source->readIntoMemoryBlock (chunk, (ssize_t) length);
    return ! UntrustedXml::isAcceptable (chunk.toString());
}

// Step for step the walk of juce::WavAudioFormatReader's constructor (JUCE 7.0.5), with
// the same reads, so every position it reaches a chunk's type at is one seen here. Where
// it stops early (an Ogg Vorbis format chunk) this walk goes on: screening more is harmless.
void ScreenedWavStream::findRefusedXmlChunks()
{
    juce::uint64 end = 0;
    juce::int64 dataLength = 0;
    bool isRF64 = false;

    const auto firstChunkType = source->readInt();

    if (firstChunkType == chunkName ("RF64"))
    {
        source->skipNextBytes (4);
        isRF64 = true;
    }
    else if (firstChunkType == chunkName ("RIFF"))
    {
        // The RIFF size counts from just after this field: a size of 36 read at position 8 puts
        // the end at 44.
        const auto len = (juce::uint64) (juce::uint32) source->readInt();
        end = len + (juce::uint64) source->getPosition();
    }
    else
    {
        return;
    }

    const auto startOfRIFFChunk = source->getPosition();

    if (source->readInt() != chunkName ("WAVE"))
        return;

    if (isRF64)
    {
        if (source->readInt() != chunkName ("ds64"))
            return;

        // A ds64 chunk shorter than 28 bytes cannot hold the 64-bit RIFF and data sizes read
        // below.
        const auto length = (juce::uint32) source->readInt();

        if (length < 28)
            return;

        // Chunks are padded to an even length: a length of 5 ends 6 bytes on.
        const auto chunkEnd = source->getPosition() + length + (length & 1);
        // In RF64 the real RIFF and data sizes live here, not in the 32-bit fields.
        end = (juce::uint64) source->readInt64() + (juce::uint64) startOfRIFFChunk;
        dataLength = source->readInt64();
        source->setPosition (chunkEnd);
    }

    while ((juce::uint64) source->getPosition() < end && ! source->isExhausted())
    {
        const auto chunkStart = source->getPosition();
        const auto chunkType = source->readInt();
        const auto length = (juce::uint32) source->readInt();
        auto chunkEnd = source->getPosition() + length + (length & 1);

        if (chunkType == chunkName ("data"))
        {
            // The data chunk's 32-bit length is replaced by the ds64 data size.
            if (isRF64 && dataLength > 0)
                chunkEnd = source->getPosition() + dataLength + (dataLength & 1);
        }
        else if (chunkType == chunkName ("iXML") || chunkType == chunkName ("axml"))
        {
            if (isRefusedXmlChunk (length))
                hiddenChunks.push_back (chunkStart);
        }
        else if (chunkType != chunkName ("fmt ") && chunkType != chunkName ("bext") && chunkType != chunkName ("smpl")
                 && chunkType != chunkName ("inst") && chunkType != chunkName ("INST") && chunkType != chunkName ("cue ")
                 && chunkType != chunkName ("LIST") && chunkType != chunkName ("acid") && chunkType != chunkName ("Trkn")
                 && chunkEnd <= source->getPosition())
        {
            break;
        }

        source->setPosition (chunkEnd);
    }
}

//==============================================================================
int ScreenedWavStream::read (void* destBuffer, int maxBytesToRead)
{
    const auto start = source->getPosition();
    const auto got = source->read (destBuffer, maxBytesToRead);
    auto* bytes = static_cast<char*> (destBuffer);

    // Patches the overlap of the bytes just read with each hidden type: a type at 36 and a read of
    // 10 bytes from 38 rewrites bytes 38 and 39 as N and K.
    for (const auto hidden : hiddenChunks)
        for (juce::int64 i = juce::jmax (start, hidden); i < juce::jmin (start + got, hidden + 4); ++i)
            bytes[i - start] = junk[i - hidden];

    return got;
}

// These pass straight through.
juce::int64 ScreenedWavStream::getTotalLength()                  { return source->getTotalLength(); }
bool ScreenedWavStream::isExhausted()                            { return source->isExhausted(); }
juce::int64 ScreenedWavStream::getPosition()                     { return source->getPosition(); }
bool ScreenedWavStream::setPosition (juce::int64 newPosition)    { return source->setPosition (newPosition); }
