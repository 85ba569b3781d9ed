#include "AudioOnlyStream.h"

#include "DecodableFormat.h"

#include <cstring>

namespace
{
    bool isType (const char* bytes, const char* type) noexcept
    {
        return std::memcmp (bytes, type, 4) == 0;
    }

    bool readAt (juce::InputStream& file, juce::int64 position, void* destination, int numBytes)
    {
        return file.setPosition (position) && file.read (destination, numBytes) == numBytes;
    }

    /** Reads a file for the walk a block at a time, so that a file of many small chunks
        costs a read per block, not one per chunk. */
    class BlockReader
    {
    public:
        explicit BlockReader (juce::InputStream& f) : file (f) {}

        /** The numBytes (at most a block) at this position, read from the file only when
            they are not all in the block held; null when the file ends before them. Valid
            until the next call. */
        const char* bytesAt (juce::int64 position, int numBytes)
        {
            jassert (numBytes <= blockBytes);

            if (position < start || position + numBytes > start + (juce::int64) block.getSize())
            {
                const auto wanted = (int) juce::jmin ((juce::int64) blockBytes, file.getTotalLength() - position);
                block.setSize ((size_t) juce::jmax (0, wanted));

                if (wanted < numBytes || ! readAt (file, position, block.getData(), wanted))
                {
                    block.setSize (0);
                    return nullptr;
                }

                start = position;
            }

            return static_cast<const char*> (block.getData()) + (position - start);
        }

    private:
        static constexpr int blockBytes = 64 * 1024;

        juce::InputStream& file;
        juce::MemoryBlock block;
        juce::int64 start = 0;   // where the block lies in the file
    };

    /** Where a WAV or AIFF file keeps its format and its samples. */
    struct Layout
    {
        bool bigEndian = false;
        juce::MemoryBlock format;            // the format chunk's content
        juce::int64 samplesStart = -1;
        juce::int64 samplesLength = 0;
    };

    /** Walks the chunk headers after the 12-byte container header, up to the end of the
        file whatever the container's size says, until the format and the samples are
        found. Only the format chunk and the ds64 or SSND fields are read beyond a header. */
    juce::String findFormatAndSamples (juce::InputStream& file, bool isRF64, Layout& layout)
    {
        const auto fileLength = file.getTotalLength();
        BlockReader blocks (file);
        const char* formatType = layout.bigEndian ? "COMM" : "fmt ";
        const juce::uint32 minFormatBytes = layout.bigEndian ? 18 : 16;
        juce::int64 rf64DataLength = 0;
        bool haveFormat = false;

        for (juce::int64 position = 12; ! (haveFormat && layout.samplesStart >= 0) && position + 8 <= fileLength;)
        {
            const auto* header = blocks.bytesAt (position, 8);

            if (header == nullptr)
                break;

            const auto size = layout.bigEndian ? juce::ByteOrder::bigEndianInt (header + 4) : juce::ByteOrder::littleEndianInt (header + 4);
            const auto body = position + 8;
            juce::int64 bodyLength = size;

            if (isType (header, formatType) && ! haveFormat)
            {
                if (size < minFormatBytes || size > AudioOnlyStream::maxFormatBytes)
                    return "a damaged format chunk";

                const auto* format = blocks.bytesAt (body, (int) size);

                if (format == nullptr)
                    return "a damaged format chunk";

                layout.format.replaceAll (format, size);

                haveFormat = true;
            }
            else if (isRF64 && isType (header, "ds64") && size >= 28)
            {
                // The RIFF size, then the data size.
                if (const auto* sizes = blocks.bytesAt (body, 16))
                    rf64DataLength = (juce::int64) juce::ByteOrder::littleEndianInt64 (sizes + 8);
            }
            else if (! layout.bigEndian && isType (header, "data") && layout.samplesStart < 0)
            {
                // As JUCE's reader does, an RF64 file's ds64 size stands for the data chunk's.
                if (isRF64 && rf64DataLength > 0)
                    bodyLength = rf64DataLength;

                bodyLength = juce::jlimit ((juce::int64) 0, fileLength - body, bodyLength);
                layout.samplesStart = body;
                layout.samplesLength = bodyLength;
            }
            else if (layout.bigEndian && isType (header, "SSND") && layout.samplesStart < 0)
            {
                const auto* offsetBytes = size < 8 ? nullptr : blocks.bytesAt (body, 4);   // then a block size, which the readers ignore

                if (offsetBytes == nullptr)
                    return "a damaged sample chunk";

                const auto offset = (juce::int64) juce::ByteOrder::bigEndianInt (offsetBytes);
                layout.samplesStart = body + 8 + offset;
                layout.samplesLength = juce::jlimit ((juce::int64) 0, juce::jmax ((juce::int64) 0, fileLength - layout.samplesStart),
                                                     (juce::int64) size - 8 - offset);
            }

            position = body + bodyLength + (bodyLength & 1);
        }

        if (! haveFormat || layout.samplesStart < 0)
            return "no audio format or no samples in it";

        return {};
    }

    /** The two-chunk file a reader is shown: the container, the format chunk, and the
        header of a samples chunk whose content follows it. */
    juce::MemoryBlock headerOf (const char* containerType, const Layout& layout)
    {
        const auto formatBytes = (juce::uint32) layout.format.getSize();
        const auto formatPad = formatBytes & 1;
        const auto samplesHeaderBytes = layout.bigEndian ? 16u : 8u;   // SSND adds its offset and block size
        const auto samplesBytes = (juce::uint32) layout.samplesLength;
        const auto containerBytes = 4 + 8 + formatBytes + formatPad + samplesHeaderBytes + samplesBytes;

        juce::MemoryOutputStream out;
        const auto writeSize = [&] (juce::uint32 size)
        {
            if (layout.bigEndian)
                out.writeIntBigEndian ((int) size);
            else
                out.writeInt ((int) size);
        };

        out.write (layout.bigEndian ? "FORM" : "RIFF", 4);
        writeSize (containerBytes);
        out.write (containerType, 4);
        out.write (layout.bigEndian ? "COMM" : "fmt ", 4);
        writeSize (formatBytes);
        out << layout.format;

        if (formatPad != 0)
            out.writeByte (0);

        out.write (layout.bigEndian ? "SSND" : "data", 4);
        writeSize (samplesHeaderBytes - 8 + samplesBytes);

        if (layout.bigEndian)
            out.writeInt64 (0);   // no offset, no block size

        return out.getMemoryBlock();
    }
}

std::unique_ptr<juce::InputStream> AudioOnlyStream::forDecoder (std::unique_ptr<juce::InputStream> file, juce::String& whyNot)
{
    char container[12];

    // Too short to be any container: the decoders refuse it themselves.
    if (! readAt (*file, 0, container, 12))
    {
        file->setPosition (0);
        return file;
    }

    const bool isRF64 = isType (container, "RF64");
    Layout layout;

    if (isRF64 || isType (container, "RIFF"))
    {
        if (! isType (container + 8, "WAVE"))
        {
            whyNot = "a RIFF file that is not a WAV file";
            return nullptr;
        }
    }
    else if (isType (container, "FORM"))
    {
        if (! isType (container + 8, "AIFF") && ! isType (container + 8, "AIFC"))
        {
            whyNot = "a FORM file that is not an AIFF file";
            return nullptr;
        }

        layout.bigEndian = true;
    }
    else
    {
        file->setPosition (0);
        return file;
    }

    whyNot = findFormatAndSamples (*file, isRF64, layout);

    // A size that a RIFF or FORM header cannot hold is far beyond what the loader plays.
    if (whyNot.isEmpty() && layout.samplesLength > (juce::int64) 0xffff0000u)
        whyNot = "too large";

    if (whyNot.isEmpty())
        whyNot = layout.bigEndian ? DecodableFormat::whyNotAiff (layout.format) : DecodableFormat::whyNotWav (layout.format);

    if (whyNot.isNotEmpty())
        return nullptr;

    // An extensible format's channel mask names speakers, which the generator never asks
    // for; JUCE's reader negates a mask with its top bit set as a signed int, which
    // overflows. A mask of 0 names none. (whyNotWav took only a chunk long enough for it.)
    if (! layout.bigEndian && juce::ByteOrder::littleEndianShort (layout.format.getData()) == 0xfffe)
        std::memset (static_cast<char*> (layout.format.getData()) + 20, 0, 4);

    auto header = headerOf (layout.bigEndian ? container + 8 : "WAVE", layout);
    return std::unique_ptr<juce::InputStream> (new AudioOnlyStream (std::move (file), std::move (header), layout.samplesStart, layout.samplesLength));
}

AudioOnlyStream::AudioOnlyStream (std::unique_ptr<juce::InputStream> file, juce::MemoryBlock headerBytes,
                                  juce::int64 start, juce::int64 length)
    : source (std::move (file)), header (std::move (headerBytes)), samplesStart (start), samplesLength (length)
{
}

//==============================================================================
juce::int64 AudioOnlyStream::getTotalLength()
{
    return (juce::int64) header.getSize() + samplesLength;
}

bool AudioOnlyStream::isExhausted()
{
    return position >= getTotalLength();
}

int AudioOnlyStream::read (void* destBuffer, int maxBytesToRead)
{
    auto* destination = static_cast<char*> (destBuffer);
    const auto headerBytes = (juce::int64) header.getSize();
    int total = 0;

    if (maxBytesToRead > 0 && position < headerBytes)
    {
        const auto n = (int) juce::jmin ((juce::int64) maxBytesToRead, headerBytes - position);
        std::memcpy (destination, static_cast<const char*> (header.getData()) + position, (size_t) n);
        position += n;
        total = n;
    }

    const auto wanted = juce::jmin ((juce::int64) (maxBytesToRead - total), getTotalLength() - position);

    if (wanted > 0 && source->setPosition (samplesStart + position - headerBytes))
    {
        const auto got = source->read (destination + total, (int) wanted);

        if (got > 0)
        {
            position += got;
            total += got;
        }
        else
        {
            // The file is shorter than when it was walked: it ends here, so that a reader
            // waiting for the rest stops.
            samplesLength = position - headerBytes;
        }
    }

    return total;
}

juce::int64 AudioOnlyStream::getPosition()
{
    return position;
}

bool AudioOnlyStream::setPosition (juce::int64 newPosition)
{
    position = juce::jlimit ((juce::int64) 0, getTotalLength(), newPosition);
    return true;
}
