#include "HostileVorbisFiles.h"

#include <ogg/ogg.h>

#include <cmath>
#include <string_view>

namespace
{
    constexpr std::string_view codecName = "vorbis";
    constexpr juce::uint32 serialNumber = 0x56617221;
    constexpr int smallRate = 8000;
    constexpr int smallBlockSizeExponent = 8;
    constexpr int smallAudioPackets = 3;
    constexpr int lineSpectrumOrder = 255;   // the most a floor of type 0 can declare
    constexpr int barkBands = 65535;         // as many as it can: every spectral line a band of its own

    /** Bits needed to write the value: Vorbis sizes several fields by it. */
    int bitsFor (int value)
    {
        int bits = 0;

        for (; value > 0; value >>= 1)
            ++bits;

        return bits;
    }

    /** The value in Vorbis's 32-bit float: a 21-bit mantissa, then a 10-bit exponent biased by 788. */
    juce::uint32 vorbisFloat (double value)
    {
        jassert (value > 0.0);
        int exponent = 0;
        const auto fraction = std::frexp (value, &exponent);   // value = fraction * 2^exponent, fraction in [0.5, 1)
        const auto mantissa = (juce::uint32) (fraction * (1 << 21));
        return ((juce::uint32) (exponent - 21 + 788) << 21) | mantissa;
    }

    void writeBits (oggpack_buffer& bits, int value, int count)
    {
        oggpack_write (&bits, (unsigned long) (juce::uint32) value, count);
    }

    juce::MemoryBlock bytesOf (oggpack_buffer& bits)
    {
        juce::MemoryBlock bytes (oggpack_get_buffer (&bits), (size_t) oggpack_bytes (&bits));
        oggpack_writeclear (&bits);
        return bytes;
    }

    /** Every header starts with its type and the codec's name, byte-aligned. */
    void writeHeaderStart (juce::MemoryOutputStream& out, int type)
    {
        out.writeByte ((char) type);
        out.write (codecName.data(), codecName.size());
    }

    juce::MemoryBlock identificationHeader (int channels, int sampleRate, int blockSizeExponent)
    {
        jassert (channels >= 1 && channels <= 255 && sampleRate >= 1 && blockSizeExponent >= 6 && blockSizeExponent <= 13);
        juce::MemoryOutputStream out;
        writeHeaderStart (out, 1);
        out.writeInt (0);   // version
        out.writeByte ((char) channels);
        out.writeInt (sampleRate);

        for (int i = 0; i < 3; ++i)
            out.writeInt (0);   // no bit rates declared

        // Short and long blocks the same size, so one mode serves every packet.
        out.writeByte ((char) (blockSizeExponent | blockSizeExponent << 4));
        out.writeByte (1);   // framing
        return out.getMemoryBlock();
    }

    juce::MemoryBlock commentHeader (int comments)
    {
        jassert (comments >= 0);
        static constexpr char vendor[] = "Varnic";
        juce::MemoryOutputStream out ((size_t) comments * 4 + 64);
        writeHeaderStart (out, 3);
        out.writeInt ((int) sizeof (vendor) - 1);
        out.write (vendor, sizeof (vendor) - 1);
        out.writeInt (comments);

        // An empty comment is its length alone, 0: the zeros go in as one block, millions of them at times.
        juce::MemoryBlock lengths ((size_t) comments * 4, true);
        out << lengths;
        out.writeByte (1);   // framing
        return out.getMemoryBlock();
    }

    void writeSetupStart (oggpack_buffer& bits)
    {
        writeBits (bits, 5, 8);

        for (const auto letter : codecName)
            writeBits (bits, letter, 8);

        writeBits (bits, 0, 8);   // one codebook
    }

    /** A codebook's sync pattern, size and codeword lengths. Lengths are given by counts:
        how many codewords have the shortest length, then how many one bit longer. Those two
        lengths make a complete prefix code of any number of entries, so the header stays a
        few bytes long whatever the count. */
    void writeCodebookStart (oggpack_buffer& bits, int dimensions, int entries)
    {
        jassert (entries >= 2 && bitsFor (dimensions) + bitsFor (entries) <= 24);
        writeBits (bits, 0x564342, 24);
        writeBits (bits, dimensions, 16);
        writeBits (bits, entries, 24);

        const auto shortest = bitsFor (entries) - 1;   // 2^shortest <= entries < 2^(shortest + 1)
        const auto ofShortest = (1 << (shortest + 1)) - entries;
        writeBits (bits, 1, 1);   // ordered by length
        writeBits (bits, shortest - 1, 5);
        writeBits (bits, ofShortest, bitsFor (entries));

        if (ofShortest < entries)
            writeBits (bits, entries - ofShortest, bitsFor (entries - ofShortest));
    }

    /** What follows the floor in every setup here: a residue that covers no spectral line,
        one mapping of every channel to floor 0 and residue 0, and one mode of it. */
    void writeSetupEnd (oggpack_buffer& bits)
    {
        writeBits (bits, 0, 6);    // one residue
        writeBits (bits, 0, 16);   // type 0
        writeBits (bits, 0, 24);   // begins at line 0
        writeBits (bits, 0, 24);   // and ends there
        writeBits (bits, 0, 24);   // partitions of 1 line
        writeBits (bits, 0, 6);    // one partition class
        writeBits (bits, 0, 8);    // classified by codebook 0
        writeBits (bits, 0, 4);    // no cascade

        writeBits (bits, 0, 6);    // one mapping
        writeBits (bits, 0, 16);   // type 0
        writeBits (bits, 0, 1);    // one submap
        writeBits (bits, 0, 1);    // no coupling
        writeBits (bits, 0, 2);    // reserved
        writeBits (bits, 0, 8);    // unused time configuration
        writeBits (bits, 0, 8);    // floor 0
        writeBits (bits, 0, 8);    // residue 0

        writeBits (bits, 0, 6);    // one mode
        writeBits (bits, 0, 1);    // of short blocks
        writeBits (bits, 0, 16);   // window type
        writeBits (bits, 0, 16);   // transform type
        writeBits (bits, 0, 8);    // mapping 0
        writeBits (bits, 1, 1);    // framing
    }

    void writeTimeCount (oggpack_buffer& bits)
    {
        writeBits (bits, 0, 6);    // one placeholder, as Vorbis I requires
        writeBits (bits, 0, 16);
    }

    /** A codebook of `entries` entries without values, and a floor of type 1 with no
        partitions, which needs no codebook: packets whose floors are all unused decode to
        silence without reading the book. */
    juce::MemoryBlock setupWithCodebookOf (int entries, int blockSizeExponent)
    {
        oggpack_buffer bits;
        oggpack_writeinit (&bits);
        writeSetupStart (bits);
        writeCodebookStart (bits, 1, entries);
        writeBits (bits, 0, 4);   // no values, entry numbers only
        writeTimeCount (bits);

        writeBits (bits, 0, 6);   // one floor
        writeBits (bits, 1, 16);  // type 1
        writeBits (bits, 0, 5);   // no partitions: only the two end points
        writeBits (bits, 0, 2);   // multiplier 1
        writeBits (bits, blockSizeExponent - 1, 4);   // spanning the block's spectral lines
        writeSetupEnd (bits);
        return bytesOf (bits);
    }

    /** One two-entry codebook whose single vector is the line spectrum of a flat envelope,
        frequencies evenly spaced up to pi, read by a floor of type 0 of the highest order
        over the most bark bands. */
    juce::MemoryBlock setupWithLineSpectrum (int sampleRate)
    {
        oggpack_buffer bits;
        oggpack_writeinit (&bits);
        writeSetupStart (bits);
        writeCodebookStart (bits, lineSpectrumOrder, 2);
        writeBits (bits, 1, 4);   // values from a lattice
        writeBits (bits, 0, 32);  // minimum 0
        writeBits (bits, (int) vorbisFloat (juce::MathConstants<double>::pi / (lineSpectrumOrder + 1)), 32);   // step
        writeBits (bits, 0, 4);   // values of 1 bit
        writeBits (bits, 1, 1);   // each value adds to the one before
        writeBits (bits, 1, 1);   // the only value: 1 step
        writeTimeCount (bits);

        writeBits (bits, 0, 6);   // one floor
        writeBits (bits, 0, 16);  // type 0
        writeBits (bits, lineSpectrumOrder, 8);
        writeBits (bits, juce::jmin (sampleRate, 65535), 16);   // the floor's own rate has 16 bits
        writeBits (bits, barkBands, 16);
        writeBits (bits, 1, 6);   // amplitude of 1 bit
        writeBits (bits, 1, 8);   // amplitude offset in dB
        writeBits (bits, 0, 4);   // one codebook
        writeBits (bits, 0, 8);   // codebook 0
        writeSetupEnd (bits);
        return bytesOf (bits);
    }

    /** An audio packet (type bit 0; the one mode needs no bits), then per channel the
        floor's own bits. */
    juce::MemoryBlock audioPacket (int channels, int bitsPerChannel, int channelBits)
    {
        oggpack_buffer bits;
        oggpack_writeinit (&bits);
        writeBits (bits, 0, 1);

        for (int c = 0; c < channels; ++c)
            writeBits (bits, channelBits, bitsPerChannel);

        return bytesOf (bits);
    }

    void appendPages (juce::MemoryOutputStream& out, ogg_stream_state& stream, int (*takePage) (ogg_stream_state*, ogg_page*))
    {
        ogg_page page;

        while (takePage (&stream, &page) != 0)
        {
            out.write (page.header, (size_t) page.header_len);
            out.write (page.body, (size_t) page.body_len);
        }
    }

    void addPacket (ogg_stream_state& stream, const juce::MemoryBlock& bytes, ogg_int64_t packetNumber,
                    ogg_int64_t granulePosition, bool last)
    {
        ogg_packet packet {};
        packet.packet = static_cast<unsigned char*> (const_cast<void*> (bytes.getData()));
        packet.bytes = (long) bytes.getSize();
        packet.b_o_s = packetNumber == 0 ? 1 : 0;
        packet.e_o_s = last ? 1 : 0;
        packet.granulepos = granulePosition;
        packet.packetno = packetNumber;
        ogg_stream_packetin (&stream, &packet);
    }

    /** The headers and the audio packets in pages as Vorbis lays them out: the
        identification header alone on the first page, the other two headers on pages
        that end with them, then audio pages, the last marked as the end. */
    juce::MemoryBlock oggFile (const juce::MemoryBlock& identification, const juce::MemoryBlock& comments,
                               const juce::MemoryBlock& setup, const juce::MemoryBlock& audio,
                               int audioPackets, int blockSizeExponent)
    {
        jassert (audioPackets >= 1);
        ogg_stream_state stream;
        ogg_stream_init (&stream, (int) serialNumber);
        // Room for the packets and their page headers up front: a comment header of megabytes
        // would otherwise be copied again at every step the stream grows by.
        const auto packetBytes = identification.getSize() + comments.getSize() + setup.getSize() + audio.getSize() * (size_t) audioPackets;
        juce::MemoryOutputStream out (packetBytes + packetBytes / 128 + 4096);

        addPacket (stream, identification, 0, 0, false);
        appendPages (out, stream, ogg_stream_flush);
        addPacket (stream, comments, 1, 0, false);
        addPacket (stream, setup, 2, 0, false);
        appendPages (out, stream, ogg_stream_flush);

        // Equal blocks overlap by half: each packet after the first completes half a block.
        const auto framesPerPacket = (ogg_int64_t) 1 << (blockSizeExponent - 1);

        for (int p = 0; p < audioPackets; ++p)
        {
            addPacket (stream, audio, 3 + p, p * framesPerPacket, p == audioPackets - 1);
            appendPages (out, stream, ogg_stream_pageout);
        }

        appendPages (out, stream, ogg_stream_flush);
        ogg_stream_clear (&stream);
        return out.getMemoryBlock();
    }

    /** Mono at 8 kHz, blocks of 256 samples, floors all unused: 256 frames of silence. */
    juce::MemoryBlock smallSilentFile (int comments, int codebookEntries)
    {
        return oggFile (identificationHeader (1, smallRate, smallBlockSizeExponent), commentHeader (comments),
                        setupWithCodebookOf (codebookEntries, smallBlockSizeExponent),
                        audioPacket (1, 1, 0), smallAudioPackets, smallBlockSizeExponent);
    }
}

juce::MemoryBlock HostileVorbisFiles::codebookOfEntries (int entries)
{
    return smallSilentFile (0, entries);
}

juce::MemoryBlock HostileVorbisFiles::manyChannelsOfSilence (int channels, int sampleRate, int blockSizeExponent, int audioPackets)
{
    // Per channel: amplitude 1 of 1 bit, codebook 0 of the floor's one (1 bit), then
    // codeword 0 (1 bit), whose vector holds all 255 frequencies.
    return oggFile (identificationHeader (channels, sampleRate, blockSizeExponent), commentHeader (0),
                    setupWithLineSpectrum (sampleRate), audioPacket (channels, 3, 0b001),
                    audioPackets, blockSizeExponent);
}

juce::MemoryBlock HostileVorbisFiles::commentHeaderBomb (int comments)
{
    return smallSilentFile (comments, 2);
}
