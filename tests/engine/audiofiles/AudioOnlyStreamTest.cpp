#include "engine/audiofiles/AudioFileLimits.h"
#include "engine/audiofiles/AudioOnlyStream.h"
#include "engine/audiofiles/SandboxedDecoder.h"
#include "support/AudioFileFixtures.h"
#include "support/CountedDecodes.h"
#include "support/CountingStream.h"
#include "support/DecodeFile.h"
#include "support/CutShortStream.h"
#include "support/FilePort.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace
{
    constexpr int numFrames = 8;
    constexpr juce::uint32 fourGiB = 0xffffffffu;

    /** A chunk as written: its type, the size its header claims, and the bytes that follow. */
    struct Chunk
    {
        juce::String type;
        juce::uint32 claimedSize;
        juce::MemoryBlock content;
    };

    juce::MemoryBlock bytesOf (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    Chunk chunk (const char* type, const juce::MemoryBlock& content)
    {
        return { type, (juce::uint32) content.getSize(), content };
    }

    /** The chunk claiming this size: true to its content when that is no longer, more
        than it holds otherwise. */
    Chunk claiming (Chunk c, juce::uint32 size)
    {
        if (size < c.content.getSize())
            c.content.setSize (size);

        c.claimedSize = size;
        return c;
    }

    /** A LIST chunk of this kind ("adtl", "INFO") holding one sub-chunk. */
    Chunk list (const char* kind, const Chunk& sub)
    {
        juce::MemoryOutputStream out;
        out.write (kind, 4);
        out.write (sub.type.toRawUTF8(), 4);
        out.writeInt ((int) sub.claimedSize);
        out << sub.content;
        return chunk ("LIST", out.getMemoryBlock());
    }

    void writeChunk (juce::MemoryOutputStream& out, const Chunk& c, bool bigEndian)
    {
        out.write (c.type.toRawUTF8(), 4);
        bigEndian ? out.writeIntBigEndian ((int) c.claimedSize) : out.writeInt ((int) c.claimedSize);
        out << c.content;

        if (c.content.getSize() % 2 != 0)
            out.writeByte (0);
    }

    /** Sample n of the fixtures' files, as 16-bit values. */
    short sampleAt (int n)   { return (short) (n * 1000 - 3000); }

    /** The sub-format of integer PCM in an extensible WAV format chunk. */
    constexpr juce::uint8 pcm[16] = { 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };

    /** A WAV format chunk of these values, the byte rate to match; an extensible one
        (tag 0xfffe) when given its sub-format. */
    juce::MemoryBlock wavFormat (int tag, int channels, juce::uint32 rate, int blockAlign, int bits,
                                 const juce::uint8* subFormat = nullptr, juce::uint32 channelMask = 0)
    {
        juce::MemoryOutputStream format;
        format.writeShort ((short) tag);
        format.writeShort ((short) channels);
        format.writeInt ((int) rate);
        format.writeInt ((int) (rate * (juce::uint32) blockAlign));
        format.writeShort ((short) blockAlign);
        format.writeShort ((short) bits);

        if (subFormat != nullptr)
        {
            format.writeShort (22);              // what follows
            format.writeShort ((short) bits);    // valid bits
            format.writeInt ((int) channelMask);
            format.write (subFormat, 16);
        }

        return format.getMemoryBlock();
    }

    using Extended = std::array<juce::uint8, 10>;

    /** A rate as an 80-bit float, exactly. */
    Extended extended (double rate)
    {
        int exponent = 0;
        const auto mantissa = rate == 0.0 ? 0 : (juce::uint64) std::ldexp (std::frexp (rate, &exponent), 64);
        const auto biased = rate == 0.0 ? 0 : 16383 + exponent - 1;
        Extended bytes {};
        bytes[0] = (juce::uint8) (biased >> 8);
        bytes[1] = (juce::uint8) biased;

        for (int i = 0; i < 8; ++i)
            bytes[(size_t) (2 + i)] = (juce::uint8) (mantissa >> (56 - 8 * i));

        return bytes;
    }

    /** An AIFF COMM chunk of these values; of an AIFC file when given its compression type
        (followed by an empty name). */
    juce::MemoryBlock aiffComm (int channels, int frames, int bits, const Extended& rate, const char* compression = nullptr)
    {
        juce::MemoryOutputStream comm;
        comm.writeShortBigEndian ((short) channels);
        comm.writeIntBigEndian (frames);
        comm.writeShortBigEndian ((short) bits);
        comm.write (rate.data(), rate.size());

        if (compression != nullptr)
        {
            comm.write (compression, 4);
            comm.writeShort (0);
        }

        return comm.getMemoryBlock();
    }

    /** numFrames samples of sampleAt, 16-bit, in this byte order. */
    juce::MemoryBlock monoSamples (bool bigEndian)
    {
        juce::MemoryOutputStream samples;

        for (int n = 0; n < numFrames; ++n)
            bigEndian ? samples.writeShortBigEndian (sampleAt (n)) : samples.writeShort (sampleAt (n));

        return samples.getMemoryBlock();
    }

    /** A WAV (RIFF or RF64) with these chunks before and after its data chunk; by default
        numFrames samples of sampleAt, 16-bit mono at 8 kHz. */
    juce::MemoryBlock wav (const std::vector<Chunk>& before, const std::vector<Chunk>& after, bool rf64 = false,
                           const juce::MemoryBlock& format = wavFormat (1, 1, 8000, 2, 16), const juce::MemoryBlock& samples = monoSamples (false))
    {
        juce::MemoryOutputStream body;
        writeChunk (body, chunk ("fmt ", format), false);

        for (const auto& c : before)
            writeChunk (body, c, false);

        writeChunk (body, rf64 ? Chunk { "data", fourGiB, samples } : chunk ("data", samples), false);

        for (const auto& c : after)
            writeChunk (body, c, false);

        juce::MemoryOutputStream file;
        file.write (rf64 ? "RF64" : "RIFF", 4);
        file.writeInt (rf64 ? -1 : (int) (4 + body.getDataSize()));
        file.write ("WAVE", 4);

        if (rf64)
        {
            file.write ("ds64", 4);
            file.writeInt (28);
            file.writeInt64 ((juce::int64) (4 + 36 + body.getDataSize()));
            file.writeInt64 ((juce::int64) samples.getSize());
            file.writeInt64 (numFrames);
            file.writeInt (0);
        }

        file << body.getMemoryBlock();
        return file.getMemoryBlock();
    }

    /** An AIFF file (AIFC when its COMM chunk is longer than 18 bytes) with these chunks
        around its SSND chunk, whose samples lie offset bytes (0x7f each) into its content; by
        default the same samples as wav(), big-endian. */
    juce::MemoryBlock aiff (const std::vector<Chunk>& before, const std::vector<Chunk>& after, const juce::MemoryBlock& comm = aiffComm (1, numFrames, 16, extended (8000.0)),
                            const juce::MemoryBlock& samples = monoSamples (true), juce::uint32 offset = 0)
    {
        juce::MemoryOutputStream body;
        writeChunk (body, chunk ("COMM", comm), true);

        for (const auto& c : before)
            writeChunk (body, c, true);

        juce::MemoryOutputStream ssnd;
        ssnd.writeIntBigEndian ((int) offset);
        ssnd.writeIntBigEndian (0);              // block size
        ssnd.writeRepeatedByte (0x7f, offset);
        ssnd << samples;
        writeChunk (body, chunk ("SSND", ssnd.getMemoryBlock()), true);

        for (const auto& c : after)
            writeChunk (body, c, true);

        juce::MemoryOutputStream file;
        file.write ("FORM", 4);
        file.writeIntBigEndian ((int) (4 + body.getDataSize()));
        file.write (comm.getSize() > 18 ? "AIFC" : "AIFF", 4);
        file << body.getMemoryBlock();
        return file.getMemoryBlock();
    }

    /** Counts what the decoder reads of a file. */
    struct ReadCount : CountingStream::Count
    {
        /** Counts the reads of this stream. */
        DecodeFile::Wrap counter()
        {
            return [this] (std::unique_ptr<juce::InputStream> stream) -> std::unique_ptr<juce::InputStream>
            {
                return std::make_unique<CountingStream> (std::move (stream), *this);
            };
        }
    };

    struct Opened
    {
        bool plays = false;        // every frame read back as written
        juce::String whyNot;
        juce::int64 bytesRead = 0;
        int reads = 0;
    };

    bool playsEveryFrame (juce::AudioFormatReader* reader)
    {
        if (reader == nullptr || reader->lengthInSamples != numFrames || reader->numChannels != 1)
            return false;

        juce::AudioBuffer<float> samples (1, numFrames);
        reader->read (&samples, 0, numFrames, 0, true, false);

        for (int n = 0; n < numFrames; ++n)
            if (samples.getSample (0, n) != (float) sampleAt (n) / 32768.0f)
                return false;

        return true;
    }

    /** Opens the file as the decoder program does, inside the test process, counting its
        reads, and reads all its samples. */
    Opened openAndRead (const juce::File& file)
    {
        ReadCount count;
        Opened opened;
        const auto reader = DecodeFile::inProcess (file, opened.whyNot, count.counter());
        opened.plays = playsEveryFrame (reader.get());
        opened.bytesRead = count.bytes;
        opened.reads = count.calls;
        return opened;
    }

    /** Opens the file as the loader does, through the decoder program. */
    Opened openInChild (const juce::File& file)
    {
        Opened opened;
        const auto reader = DecodeFile::inChild (file, opened.whyNot);
        opened.plays = playsEveryFrame (reader.get());
        return opened;
    }

    class AudioOnlyStreamTest : public ::testing::Test
    {
    protected:
        juce::File write (const juce::String& name, const juce::MemoryBlock& bytes) const
        {
            const auto file = folder.getChildFile (name);
            file.replaceWithData (bytes.getData(), bytes.getSize());
            return file;
        }

        const ScratchFolder folder { "audio-only" };
    };
}

// Every kind of chunk JUCE's WAV and AIFF readers parse, claiming each size that has
// made them loop, read the rest of the file or allocate without end (0, 3, past the end
// of the file, 4 GiB): after the samples the file plays; before them a chunk running
// past the end hides the samples, and the file is refused. Either way the open returns,
// the walk reads the file once and the reader reads the samples alone.
TEST_F (AudioOnlyStreamTest, HostileChunksOfEveryKindPlayOrAreRefused)
{
    const juce::MemoryBlock eight ("abcdefgh", 8);
    const juce::uint32 sizes[] = { 0, 3, 1000, fourGiB };   // the files are under 100 bytes

    struct Kind
    {
        const char* name;
        std::function<Chunk (juce::uint32)> claiming;
        bool aiff;
        bool outerSize;   // the size is the chunk's own, not one of its sub-chunks'
    };

    const auto top = [&] (const char* type) { return [&, type] (juce::uint32 size) { return claiming (chunk (type, eight), size); }; };
    const auto inList = [&] (const char* kind, const char* type)
    {
        return [&, kind, type] (juce::uint32 size) { return list (kind, claiming (chunk (type, eight), size)); };
    };

    const Kind kinds[] = {
        { "bext", top ("bext"), false, true },
        { "smpl", top ("smpl"), false, true },
        { "inst", top ("inst"), false, true },
        { "INST", top ("INST"), false, true },
        { "cue ", top ("cue "), false, true },
        { "acid", top ("acid"), false, true },
        { "Trkn", top ("Trkn"), false, true },
        { "iXML", top ("iXML"), false, true },
        { "axml", top ("axml"), false, true },
        { "LIST/adtl", [&] (juce::uint32 size) { return claiming (list ("adtl", chunk ("labl", eight)), size); }, false, true },
        { "LIST/INFO/INAM", inList ("INFO", "INAM"), false, false },
        { "LIST/adtl/labl", inList ("adtl", "labl"), false, false },
        { "LIST/adtl/note", inList ("adtl", "note"), false, false },
        { "LIST/adtl/ltxt", inList ("adtl", "ltxt"), false, false },
        { "AIFF FVER", top ("FVER"), true, true },
        { "AIFF MARK", top ("MARK"), true, true },
        { "AIFF COMT", top ("COMT"), true, true },
        { "AIFF INST", top ("INST"), true, true },
        { "AIFF basc", top ("basc"), true, true },
        { "AIFF cate", top ("cate"), true, true },
    };

    for (const auto& kind : kinds)
    {
        for (const auto size : sizes)
        {
            for (const bool beforeSamples : { false, true })
            {
                SCOPED_TRACE (juce::String (kind.name) + " claiming " + juce::String (size) + (beforeSamples ? " before" : " after") + " the samples");
                const std::vector<Chunk> none, one { kind.claiming (size) };
                const auto bytes = kind.aiff ? aiff (beforeSamples ? one : none, beforeSamples ? none : one)
                                             : wav (beforeSamples ? one : none, beforeSamples ? none : one);
                const auto opened = openAndRead (write (kind.aiff ? "file.aiff" : "file.wav", bytes));

                const bool hidesTheSamples = beforeSamples && kind.outerSize && size >= 1000;
                EXPECT_EQ (opened.plays, ! hidesTheSamples) << opened.whyNot;
                // The walk reads the file once, the reader the samples alone.
                EXPECT_LE (opened.bytesRead, (juce::int64) bytes.getSize() + (opened.plays ? 2 * numFrames : 0));
            }
        }
    }
}

// Files as recorders and editors write them: the metadata is passed over and the
// samples play, in RIFF, RF64 and AIFF files, whatever the XML in them holds.
TEST_F (AudioOnlyStreamTest, FilesWithMetadataPlayTheirSamples)
{
    const auto plainIxml = chunk ("iXML", bytesOf ("<BWFXML><IXML_VERSION>1.61</IXML_VERSION></BWFXML>"));
    const auto selfReferring = chunk ("iXML", bytesOf ("<!DOCTYPE x [<!ENTITY e \"x&e;\">]><x>&e;</x>"));
    const auto deepAxml = chunk ("axml", bytesOf (juce::String::repeatedString ("<a>", 100000)));
    juce::MemoryBlock bext (602, true);   // the fixed part of a broadcast extension
    bext.copyFrom ("a recorder", 0, 10);

    const struct { const char* name; juce::MemoryBlock bytes; const char* extension; } files[] = {
        { "bext and a plain iXML", wav ({ chunk ("bext", bext), plainIxml }, {}), ".wav" },
        { "a self-referring iXML and a deep axml", wav ({ selfReferring }, { deepAxml }), ".wav" },
        { "RF64 with metadata on both sides", wav ({ plainIxml }, { deepAxml }, true), ".wav" },
        { "AIFF with a name and a comment", aiff ({ chunk ("NAME", bytesOf ("take 1")) }, { chunk ("COMT", bytesOf ("xx")) }), ".aiff" },
    };

    for (const auto& f : files)
    {
        SCOPED_TRACE (f.name);
        const auto opened = openAndRead (write (juce::String ("file") + f.extension, f.bytes));
        EXPECT_TRUE (opened.plays) << opened.whyNot;
    }
}

// 128,000 chunks before the samples: the view is built once, and reading the samples
// reads them alone, however many chunks were passed over.
TEST_F (AudioOnlyStreamTest, ManyChunksAreWalkedOnceAndNeverReadAgain)
{
    constexpr int numChunks = 128000;
    const std::vector<Chunk> many ((size_t) numChunks, chunk ("iXML", bytesOf ("<!DOCTYPE x><x/>")));
    const auto file = write ("many.wav", wav (many, {}));

    juce::String whyNot;
    auto view = AudioOnlyStream::forDecoder (SandboxedDecoder::openRegularFile (file, whyNot), whyNot);
    ASSERT_NE (view, nullptr) << whyNot;
    EXPECT_EQ (view->getTotalLength(), 12 + 8 + 16 + 8 + 2 * numFrames);

    const auto opened = openAndRead (file);
    EXPECT_TRUE (opened.plays) << opened.whyNot;
    EXPECT_LE (opened.bytesRead, file.getSize() + 2 * numFrames);
}

// The chunk headers and the format are the walk's own copy: a file rewritten after the
// view was built (here its headers turned into a 4 GiB broadcast chunk) shows the
// reader the format and the samples that were walked.
TEST_F (AudioOnlyStreamTest, AFileRewrittenAfterTheWalkShowsOnlyWhatWasWalked)
{
    const auto original = wav ({}, {});
    const auto file = write ("rewritten.wav", original);
    juce::String whyNot;
    auto view = AudioOnlyStream::forDecoder (SandboxedDecoder::openRegularFile (file, whyNot), whyNot);
    ASSERT_NE (view, nullptr) << whyNot;

    // In place, so that the descriptor the view reads through sees it.
    const char bext[] = { 'b', 'e', 'x', 't', '\xff', '\xff', '\xff', '\xff' };
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY);
    ASSERT_GE (descriptor, 0);
    EXPECT_EQ (::pwrite (descriptor, bext, sizeof (bext), 12), (ssize_t) sizeof (bext));
    ::close (descriptor);

    const std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (view.release(), true));
    ASSERT_NE (reader, nullptr);
    ASSERT_EQ (reader->lengthInSamples, numFrames);
    juce::AudioBuffer<float> samples (1, numFrames);
    reader->read (&samples, 0, numFrames, 0, true, false);

    for (int n = 0; n < numFrames; ++n)
        EXPECT_EQ (samples.getSample (0, n), (float) sampleAt (n) / 32768.0f) << n;
}

// Nothing bigger than the largest file the loader could use reaches the decoder program,
// in any format; a file of just that size does. The files are sparse: they take no disk.
TEST_F (AudioOnlyStreamTest, FilesBeyondTheSizeBoundAreRefusedInEveryFormat)
{
    const auto sparse = [this] (const juce::String& name, const juce::MemoryBlock& start, juce::int64 size)
    {
        const auto file = write (name, start);
        EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) size), 0);
        return file;
    };

    for (const auto* extension : { ".wav", ".aiff", ".flac", ".ogg" })
    {
        SCOPED_TRACE (extension);
        const auto opened = openInChild (sparse (juce::String ("big") + extension, wav ({}, {}), AudioFileLimits::maxFileBytes + 1));
        EXPECT_FALSE (opened.plays);
        EXPECT_TRUE (opened.whyNot.startsWith ("larger than 508 MB")) << opened.whyNot;
    }

    // The trailing zeros read as empty chunks after the samples.
    const auto opened = openInChild (sparse ("at-the-bound.wav", wav ({}, {}), AudioFileLimits::maxFileBytes));
    EXPECT_TRUE (opened.plays) << opened.whyNot;
}

// A WAV or AIFF file without the chunks a reader needs, or a RIFF or FORM file of
// another kind, is refused with its reason before any reader sees it.
TEST_F (AudioOnlyStreamTest, ContainersWithoutFormatOrSamplesAreRefused)
{
    auto noData = wav ({}, {});
    noData.copyFrom ("junk", 12 + 8 + 16, 4);
    auto shortFormat = wav ({}, {});
    const juce::uint32 eight = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 8);
    shortFormat.copyFrom (&eight, 16, 4);
    auto formatPastTheEnd = wav ({}, {});
    const juce::uint32 fourThousand = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 4000);
    formatPastTheEnd.copyFrom (&fourThousand, 16, 4);
    auto formatOfAMegabyte = wav ({}, {});
    const juce::uint32 megabyte = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 1000000);
    formatOfAMegabyte.copyFrom (&megabyte, 16, 4);
    formatOfAMegabyte.ensureSize (2000000, true);
    auto avi = wav ({}, {});
    avi.copyFrom ("AVI ", 8, 4);
    auto shortSsnd = aiff ({}, {});
    const juce::uint32 four = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) 4);
    shortSsnd.copyFrom (&four, 12 + 8 + 18 + 4, 4);   // after the container and the COMM chunk
    auto aifx = aiff ({}, {});
    aifx.copyFrom ("AIFX", 8, 4);

    const struct { const char* name; juce::MemoryBlock bytes; const char* reason; } cases[] = {
        { "no data chunk", noData, "no audio format or no samples in it" },
        { "a format chunk of 8 bytes", shortFormat, "a damaged format chunk" },
        { "a format chunk running past the end", formatPastTheEnd, "a damaged format chunk" },
        { "a format chunk of a megabyte, all in the file", formatOfAMegabyte, "a damaged format chunk" },
        { "an SSND chunk too short for its offset", shortSsnd, "a damaged sample chunk" },
        { "a RIFF file of another kind", avi, "a RIFF file that is not a WAV file" },
        { "a FORM file of another kind", aifx, "a FORM file that is not an AIFF file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (openAndRead (write ("file.wav", c.bytes)).whyNot, c.reason);
    }

    // Beyond what a RIFF header can hold (the opener's size bound never lets such a file
    // through): an RF64 file of 5 GB, sparse.
    auto huge = wav ({}, {}, true);
    const auto fiveGB = juce::ByteOrder::swapIfBigEndian ((juce::uint64) 5000000000);
    huge.copyFrom (&fiveGB, 12 + 8 + 8, 8);   // the ds64 data size
    const auto file = write ("huge.wav", huge);
    ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) 5000001000), 0);
    juce::String whyNot;
    EXPECT_EQ (AudioOnlyStream::forDecoder (SandboxedDecoder::openRegularFile (file, whyNot), whyNot), nullptr);
    EXPECT_EQ (whyNot, "too large");
}

// What the view shows a reader of the samples' place: the SSND offset is skipped, the
// pad byte after an odd-sized format chunk kept, and a data chunk claiming more than the
// file holds (an unfinished recording) cut to what it holds. An extensible format plays
// the same whatever its channel mask, which the view clears.
TEST_F (AudioOnlyStreamTest, TheViewShowsTheSamplesWhereTheyLie)
{
    const juce::MemoryBlock oddByte (1, true);
    juce::MemoryBlock oddFormat (wavFormat (1, 1, 8000, 2, 16));
    oddFormat.append (oddByte.getData(), 1);
    auto unfinished = wav ({}, {});
    const auto claimed = juce::ByteOrder::swapIfBigEndian (fourGiB);
    unfinished.copyFrom (&claimed, 12 + 8 + 16 + 4, 4);   // the data chunk's size
    const auto extensible = [] (juce::uint32 mask) { return wavFormat (0xfffe, 1, 8000, 2, 16, pcm, mask); };

    const struct { const char* name; juce::MemoryBlock bytes; const char* extension; } files[] = {
        { "an SSND offset of 4, 4 bytes before the samples", aiff ({}, {}, aiffComm (1, numFrames, 16, extended (8000.0)), monoSamples (true), 4), ".aiff" },
        { "a fmt chunk of 17 bytes", wav ({}, {}, false, oddFormat), ".wav" },
        { "an AIFC COMM chunk of 23 bytes", aiff ({}, {}, [] { auto comm = aiffComm (1, numFrames, 16, extended (8000.0), "NONE"); comm.setSize (23); return comm; }()), ".aiff" },
        { "a data chunk claiming 4 GiB, holding 8 frames", unfinished, ".wav" },
        { "an extensible format, channel mask 0", wav ({}, {}, false, extensible (0)), ".wav" },
        { "an extensible format, channel mask 0x80000000", wav ({}, {}, false, extensible (0x80000000u)), ".wav" },
        { "an extensible format, channel mask 0xffffffff", wav ({}, {}, false, extensible (0xffffffffu)), ".wav" },
    };

    for (const auto& f : files)
    {
        SCOPED_TRACE (f.name);
        const auto opened = openAndRead (write (juce::String ("file") + f.extension, f.bytes));
        EXPECT_TRUE (opened.plays) << opened.whyNot;
    }
}

// Format chunks of every kind the readers misread, and the edges of what they read, in the
// test process (where the sanitizers watch) and through a generator's loader and the
// decoder program: each is refused with its reason (in the loader's log line) or plays,
// and no decode is left running.
TEST_F (AudioOnlyStreamTest, OnlyFormatsTheReadersDecodeReachThem)
{
    const juce::uint8 ieeeFloat[16] = { 3, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71 };
    const juce::uint8 ambisonic[16] = { 1, 0, 0, 0, 0x21, 0x07, 0xd3, 0x11, 0x86, 0x44, 0xc8, 0xc1, 0xca, 0, 0, 0 };
    const juce::uint8 ambisonicFloat[16] = { 3, 0, 0, 0, 0x21, 0x07, 0xd3, 0x11, 0x86, 0x44, 0xc8, 0xc1, 0xca, 0, 0, 0 };
    constexpr int frames = 800;
    const auto rate8k = extended (8000.0);
    const Extended infinity { 0x7f, 0xff, 0x80 }, notANumber { 0x7f, 0xff, 0xc0 }, negative { 0xc0, 0x0b, 0xfa };

    struct Case
    {
        const char* name;
        bool aiff;
        juce::MemoryBlock format;
        int frameBytes;       // what the samples are sized by
        juce::String reason;  // empty: plays
    };

    const auto w = [] (int tag, int channels, juce::uint32 rate, int bits, const juce::uint8* subFormat = nullptr, juce::uint32 mask = 0)
    {
        return wavFormat (subFormat != nullptr ? 0xfffe : tag, channels, rate, channels * bits / 8, bits, subFormat, mask);
    };

    const Case cases[] = {
        { "16-bit PCM", false, w (1, 1, 8000, 16), 2, {} },
        { "8-bit PCM", false, w (1, 2, 8000, 8), 2, {} },
        { "24-bit PCM", false, w (1, 1, 8000, 24), 3, {} },
        { "32-bit PCM", false, w (1, 1, 8000, 32), 4, {} },
        { "32-bit float", false, w (3, 1, 8000, 32), 4, {} },
        { "extensible 24-bit PCM", false, w (0, 2, 8000, 24, pcm), 6, {} },
        { "extensible float", false, w (0, 1, 8000, 32, ieeeFloat), 4, {} },
        { "extensible ambisonic PCM", false, w (0, 4, 8000, 16, ambisonic), 8, {} },
        { "extensible stereo, front left and right", false, w (0, 2, 8000, 16, pcm, 3), 4, {} },
        { "extensible, the mask's top bit alone set", false, w (0, 1, 8000, 16, pcm, 0x80000000u), 2, {} },
        { "extensible, every bit of the mask set", false, w (0, 2, 8000, 16, pcm, 0xffffffffu), 4, {} },
        { "0 channels", false, w (1, 0, 8000, 16), 2, "0 channels: the decoder reads from 1 to 128" },
        { "128 channels of 32 bits", false, w (1, 128, 8000, 32), 512, {} },
        { "extensible 128 channels", false, w (0, 128, 8000, 32, ieeeFloat), 512, {} },
        { "129 channels", false, w (1, 129, 8000, 16), 258, "129 channels: the decoder reads from 1 to 128" },
        { "0x7fff channels", false, w (1, 0x7fff, 8000, 16), 2, "32767 channels: the decoder reads from 1 to 128" },
        { "0x8000 channels", false, w (1, 0x8000, 8000, 16), 2, "32768 channels: the decoder reads from 1 to 128" },
        { "0xffff channels of 256 bits, block align 2", false, wavFormat (1, 0xffff, 8000, 2, 256), 2, "65535 channels: the decoder reads from 1 to 128" },
        { "frames as wide as the readers' buffer (1440 x 32 bits)", false, w (1, 1440, 8000, 32), 5760, "1440 channels: the decoder reads from 1 to 128" },
        { "frames one past it (2881 x 16 bits)", false, w (1, 2881, 8000, 16), 5762, "2881 channels: the decoder reads from 1 to 128" },
        { "extensible 300 channels", false, w (0, 300, 8000, 16, pcm), 600, "300 channels: the decoder reads from 1 to 128" },
        { "extensible 3000 channels", false, w (0, 3000, 8000, 16, pcm), 6000, "3000 channels: the decoder reads from 1 to 128" },
        { "0 bits", false, w (1, 1, 8000, 0), 2, "0-bit PCM samples, which the decoder does not read" },
        { "17 bits", false, w (1, 1, 8000, 17), 2, "17-bit PCM samples, which the decoder does not read" },
        { "40 bits", false, w (1, 1, 8000, 40), 5, "40-bit PCM samples, which the decoder does not read" },
        { "0xffff bits", false, wavFormat (1, 1, 8000, 2, 0xffff), 2, "65535-bit PCM samples, which the decoder does not read" },
        { "16-bit float", false, w (3, 1, 8000, 16), 2, "16-bit IEEE float samples, which the decoder does not read" },
        { "64-bit float", false, w (3, 1, 8000, 64), 8, "64-bit IEEE float samples, which the decoder does not read" },
        { "block align 0", false, wavFormat (1, 1, 8000, 0, 16), 2, "a block align of 0 bytes for frames of 2" },
        { "block align 4 for 16-bit mono", false, wavFormat (1, 1, 8000, 4, 16), 4, "a block align of 4 bytes for frames of 2" },
        { "rate 0", false, w (1, 1, 0, 16), 2, "unsupported sample rate of 0 Hz" },
        { "rate 768 kHz", false, w (1, 1, 768000, 16), 2, {} },
        { "rate 768,001 Hz", false, w (1, 1, 768001, 16), 2, "unsupported sample rate of 768001 Hz" },
        { "rate 0xffffffff", false, w (1, 1, 0xffffffffu, 16), 2, "unsupported sample rate of 4294967295 Hz" },
        { "ADPCM", false, w (2, 1, 8000, 4), 1, "format tag 0x0002, which the decoder does not read" },
        { "Ogg Vorbis in WAV", false, w (0x674f, 2, 8000, 16), 4, "format tag 0x674f, which the decoder does not read" },
        { "an extensible chunk of 18 bytes", false, [] { auto f = wavFormat (0xfffe, 1, 8000, 2, 16); f.append ("\0\0", 2); return f; }(), 2,
          "an extensible format chunk of 18 bytes, too short for its sub-format" },
        { "an unknown sub-format", false, w (0, 1, 8000, 32, ambisonicFloat), 4,
          "sub-format 00000003-0721-11d3-8644-c8c1ca000000, which the decoder does not read" },
        { "AIFF 16-bit", true, aiffComm (1, frames, 16, rate8k), 2, {} },
        { "AIFF 8-bit stereo", true, aiffComm (2, frames, 8, rate8k), 2, {} },
        { "AIFC twos 24-bit", true, aiffComm (1, frames, 24, rate8k, "twos"), 3, {} },
        { "AIFC sowt 32-bit", true, aiffComm (1, frames, 32, rate8k, "sowt"), 4, {} },
        { "AIFC fl32", true, aiffComm (1, frames, 32, rate8k, "fl32"), 4, {} },
        { "AIFC FL32, 128 channels", true, aiffComm (128, frames, 32, rate8k, "FL32"), 512, {} },
        { "AIFC NONE at 44.1 kHz", true, aiffComm (1, frames, 16, extended (44100.0), "NONE"), 2, {} },
        { "AIFF 0xffff channels of 0xfff0 bits", true, aiffComm (0xffff, frames, 0xfff0, rate8k), 2, "65535 channels: the decoder reads from 1 to 128" },
        { "AIFF 129 channels", true, aiffComm (129, frames, 16, rate8k), 258, "129 channels: the decoder reads from 1 to 128" },
        { "AIFF 0 bits", true, aiffComm (1, frames, 0, rate8k), 2, "0-bit big-endian PCM samples, which the decoder does not read" },
        { "AIFC fl32 of 16 bits", true, aiffComm (1, frames, 16, rate8k, "fl32"), 2, "16-bit float samples, which the decoder does not read" },
        { "AIFC fl64", true, aiffComm (1, frames, 64, rate8k, "fl64"), 8, "compression type 'fl64', which the decoder does not read" },
        { "AIFC ulaw", true, aiffComm (1, frames, 16, rate8k, "ulaw"), 1, "compression type 'ulaw', which the decoder does not read" },
        { "AIFC of a binary type", true, aiffComm (1, frames, 16, rate8k, "\x01\x02\xfe\xff"), 2, "compression type 0x0102feff, which the decoder does not read" },
        { "AIFC with a cut type", true, [&] { auto c = aiffComm (1, frames, 16, rate8k, "NONE"); c.setSize (20); return c; }(), 2,
          "a COMM chunk of 20 bytes, too short for its compression type" },
        { "AIFF rate 0", true, aiffComm (1, frames, 16, extended (0.0)), 2, "unsupported sample rate of 0 Hz" },
        { "AIFF rate 2^40", true, aiffComm (1, frames, 16, extended (std::ldexp (1.0, 40))), 2, "unsupported sample rate of 1099511627776 Hz" },
        { "AIFF rate -8000", true, aiffComm (1, frames, 16, negative), 2, "unsupported sample rate of -8000 Hz" },
        { "AIFF rate infinity", true, aiffComm (1, frames, 16, infinity), 2, "an infinite sample rate" },
        { "AIFF rate not a number", true, aiffComm (1, frames, 16, notANumber), 2, "a sample rate that is not a number" },
        { "AIFF rate 1 Hz", true, aiffComm (1, frames, 16, extended (1.0)), 2, "a sample rate of 1 Hz, which the decoder misreads" },
        { "AIFF rate 22254.545 Hz", true, aiffComm (1, frames, 16, extended (22254.545454)), 2, {} },
        { "AIFF of 0 frames", true, aiffComm (1, 0, 16, rate8k), 2, "no audio in it" },
        { "AIFF of 2^31 frames, the count's top bit set", true, aiffComm (1, (int) 0x80000000u, 16, rate8k), 2,
          "a length of -2147483648 samples, which the decoder misreads" },
    };

    CountedDecodes decodes;

    {
        FilePort port (8000.0);
        int index = 0;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            juce::MemoryBlock samples ((size_t) juce::jlimit (1, 1 << 20, frames * c.frameBytes));
            samples.fillWith (0x40);   // a loud value in every encoding taken
            const auto file = write ("format-" + juce::String (index++) + (c.aiff ? ".aiff" : ".wav"),
                                     c.aiff ? aiff ({}, {}, c.format, samples) : wav ({}, {}, false, c.format, samples));

            juce::String whyNot;
            const auto reader = DecodeFile::inProcess (file, whyNot);
            EXPECT_EQ (reader != nullptr, c.reason.isEmpty()) << whyNot;
            EXPECT_EQ (whyNot, c.reason);

            LogCapture log;
            port.choose (file.getFullPathName(), 1.0, 1.0);

            if (c.reason.isEmpty())
                port.waitForSound();
            else
                EXPECT_EQ (log.waitForLine ({ file.getFullPathName(), c.reason }),
                           "SignalGenerator cannot play \"" + file.getFullPathName() + "\": " + c.reason);
        }
    }

    decodes.waitForAll();
}

// Files of every kind JUCE's writers make that the list takes (WAV: 8, 16 and 24-bit
// integers and 32-bit floats; AIFF: 8, 16 and 24-bit integers; mono, stereo and six
// channels, extensible in WAV) read sample for sample as JUCE's own reader reads them:
// every channel in the test process, and the channels the generator plays through the
// decoder program.
TEST_F (AudioOnlyStreamTest, FilesOfJucesWritersReadAsJucesReadersReadThem)
{
    constexpr int frames = 1000;

    for (const auto* extension : { ".wav", ".aiff" })
    {
        for (const int bits : { 8, 16, 24, 32 })
        {
            for (const int channels : { 1, 2, 6 })
            {
                const bool isWav = juce::String (extension) == ".wav";

                if (! isWav && bits == 32)
                    continue;   // JUCE's AIFF writer makes no 32-bit files

                const auto name = juce::String (bits) + "-bit " + juce::String (channels) + "-channel" + extension;
                SCOPED_TRACE (name);
                const auto file = AudioFileFixtures::write (name, 44100.0, channels, frames, bits,
                                                            [] (int n, int c) { return 0.9f * (float) std::sin (0.01 * (n + 1) * (c + 1)); });

                const std::unique_ptr<juce::AudioFormatReader> juces (isWav ? juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true)
                                                                             : juce::AiffAudioFormat().createReaderFor (file.createInputStream().release(), true));
                ASSERT_NE (juces, nullptr);
                juce::AudioBuffer<float> theirs (channels, frames);
                juces->read (theirs.getArrayOfWritePointers(), channels, 0, frames);

                for (const bool inChild : { false, true })
                {
                    SCOPED_TRACE (inChild ? "through the decoder program" : "in the test process");
                    juce::String whyNot;
                    const auto opened = inChild ? DecodeFile::inChild (file, whyNot) : DecodeFile::inProcess (file, whyNot);
                    ASSERT_NE (opened, nullptr) << whyNot;

                    const auto kept = inChild ? juce::jmin (channels, 2) : channels;
                    ASSERT_EQ (opened->numChannels, (unsigned int) kept);
                    ASSERT_EQ (opened->lengthInSamples, frames);
                    EXPECT_EQ (opened->lengthInSamples, juces->lengthInSamples);
                    EXPECT_EQ (opened->sampleRate, juces->sampleRate);

                    if (! inChild)
                        EXPECT_EQ (opened->usesFloatingPointData, juces->usesFloatingPointData);

                    juce::AudioBuffer<float> ours (kept, frames);
                    opened->read (ours.getArrayOfWritePointers(), kept, 0, frames);

                    for (int c = 0; c < kept; ++c)
                        EXPECT_EQ (std::memcmp (ours.getReadPointer (c), theirs.getReadPointer (c), sizeof (float) * frames), 0) << "channel " << c;

                    EXPECT_GT (ours.getMagnitude (0, frames), 0.5f);
                }
            }
        }
    }
}

// A file cut short after the walk: the view ends where its source first reads nothing,
// so a reader waiting for the rest stops.
TEST_F (AudioOnlyStreamTest, AViewWhoseFileIsCutShortEnds)
{
    const auto bytes = wav ({}, {});
    const auto cut = std::make_shared<CutShortStream::Cut> ((juce::int64) bytes.getSize());
    juce::String whyNot;
    auto view = AudioOnlyStream::forDecoder (std::make_unique<CutShortStream> (bytes, cut), whyNot);
    ASSERT_NE (view, nullptr) << whyNot;

    constexpr int headerBytes = 12 + 8 + 16 + 8;
    cut->readable = headerBytes + 4;   // two frames left
    char buffer[6];
    int total = 0;

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto got = view->read (buffer, sizeof (buffer));

        if (got == 0)
            break;

        total += got;
    }

    EXPECT_EQ (total, headerBytes + 4);
    EXPECT_TRUE (view->isExhausted());
}

// Walking many chunks costs a read per block of headers, not one per chunk, however
// small the chunks: 100,000 empty ones.
TEST_F (AudioOnlyStreamTest, ManyEmptyChunksAreWalkedWithFewReads)
{
    constexpr int numChunks = 100000;
    const std::vector<Chunk> empty ((size_t) numChunks, chunk ("JUNK", {}));
    const auto opened = openAndRead (write ("empty-chunks.wav", wav (empty, {})));
    EXPECT_TRUE (opened.plays) << opened.whyNot;
    EXPECT_LT (opened.reads, numChunks / 1000);
}
