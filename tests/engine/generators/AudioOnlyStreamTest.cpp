#include "engine/generators/AudioFileOpener.h"
#include "engine/generators/AudioOnlyStream.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cstring>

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

    /** A 16-bit mono 8 kHz WAV (RIFF or RF64) of numFrames samples with these chunks
        before and after its data chunk. */
    juce::MemoryBlock wav (const std::vector<Chunk>& before, const std::vector<Chunk>& after, bool rf64 = false)
    {
        juce::MemoryOutputStream body;
        const short format[] = { 1, 1, 8000, 0, 16000, 0, 2, 16 };   // PCM, mono, 8 kHz, 16 bits
        writeChunk (body, chunk ("fmt ", { format, sizeof (format) }), false);

        for (const auto& c : before)
            writeChunk (body, c, false);

        juce::MemoryOutputStream samples;

        for (int n = 0; n < numFrames; ++n)
            samples.writeShort (sampleAt (n));

        writeChunk (body, rf64 ? Chunk { "data", fourGiB, samples.getMemoryBlock() } : chunk ("data", samples.getMemoryBlock()), false);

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
            file.writeInt64 (2 * numFrames);
            file.writeInt64 (numFrames);
            file.writeInt (0);
        }

        file << body.getMemoryBlock();
        return file.getMemoryBlock();
    }

    /** The same samples as an AIFF file, big-endian, with these chunks around its SSND chunk. */
    juce::MemoryBlock aiff (const std::vector<Chunk>& before, const std::vector<Chunk>& after)
    {
        juce::MemoryOutputStream body;
        juce::MemoryOutputStream comm;
        comm.writeShortBigEndian (1);            // channels
        comm.writeIntBigEndian (numFrames);
        comm.writeShortBigEndian (16);
        const unsigned char rate8k[10] = { 0x40, 0x0b, 0xfa, 0, 0, 0, 0, 0, 0, 0 };   // 8000 as an 80-bit float
        comm.write (rate8k, sizeof (rate8k));
        writeChunk (body, chunk ("COMM", comm.getMemoryBlock()), true);

        for (const auto& c : before)
            writeChunk (body, c, true);

        juce::MemoryOutputStream ssnd;
        ssnd.writeIntBigEndian (0);              // offset
        ssnd.writeIntBigEndian (0);              // block size

        for (int n = 0; n < numFrames; ++n)
            ssnd.writeShortBigEndian (sampleAt (n));

        writeChunk (body, chunk ("SSND", ssnd.getMemoryBlock()), true);

        for (const auto& c : after)
            writeChunk (body, c, true);

        juce::MemoryOutputStream file;
        file.write ("FORM", 4);
        file.writeIntBigEndian ((int) (4 + body.getDataSize()));
        file.write ("AIFF", 4);
        file << body.getMemoryBlock();
        return file.getMemoryBlock();
    }

    /** Counts what the decoders read of every file opened while it exists. */
    class ReadCount
    {
    public:
        ReadCount()
        {
            AudioFileOpener::setStreamSource ([this] (const juce::File& file, juce::String& whyNot) -> std::unique_ptr<juce::InputStream>
            {
                auto stream = AudioFileOpener::openRegularFile (file, whyNot);
                return stream == nullptr ? nullptr : std::make_unique<Counted> (std::move (stream), bytes);
            });
        }

        ~ReadCount()   { AudioFileOpener::setStreamSource (nullptr); }

        std::atomic<juce::int64> bytes { 0 };

    private:
        struct Counted : juce::InputStream
        {
            Counted (std::unique_ptr<juce::InputStream> s, std::atomic<juce::int64>& c) : source (std::move (s)), count (c) {}

            int read (void* destination, int n) override
            {
                const auto got = source->read (destination, n);
                count += juce::jmax (0, got);
                return got;
            }

            juce::int64 getTotalLength() override             { return source->getTotalLength(); }
            bool isExhausted() override                       { return source->isExhausted(); }
            juce::int64 getPosition() override                { return source->getPosition(); }
            bool setPosition (juce::int64 position) override  { return source->setPosition (position); }

            std::unique_ptr<juce::InputStream> source;
            std::atomic<juce::int64>& count;
        };
    };

    struct Opened
    {
        bool plays = false;        // every frame read back as written
        juce::String whyNot;
        juce::int64 bytesRead = 0;
    };

    /** Opens the file as the loader does and reads all its samples. */
    Opened openAndRead (const juce::File& file)
    {
        const ReadCount count;
        Opened opened;
        const auto reader = AudioFileOpener().open (file, opened.whyNot);

        if (reader != nullptr && reader->lengthInSamples == numFrames && reader->numChannels == 1)
        {
            juce::AudioBuffer<float> samples (1, numFrames);
            reader->read (&samples, 0, numFrames, 0, true, false);
            opened.plays = true;

            for (int n = 0; n < numFrames; ++n)
                opened.plays = opened.plays && samples.getSample (0, n) == (float) sampleAt (n) / 32768.0f;
        }

        opened.bytesRead = count.bytes;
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
// past the end hides the samples, and the file is refused. Either way the open returns
// and reads no more of the file than its chunk headers, its format and its samples.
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
                // The container, the format chunk, three chunk headers, the SSND offset, the samples.
                EXPECT_LE (opened.bytesRead, 12 + 8 + 18 + 3 * 8 + 4 + 2 * numFrames);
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
    auto stream = AudioFileOpener::openRegularFile (file, whyNot);
    ASSERT_NE (stream, nullptr);
    auto view = AudioOnlyStream::forDecoder (std::move (stream), whyNot);
    ASSERT_NE (view, nullptr) << whyNot;
    EXPECT_EQ (view->getTotalLength(), 12 + 8 + 16 + 8 + 2 * numFrames);

    const auto opened = openAndRead (file);
    EXPECT_TRUE (opened.plays) << opened.whyNot;
    EXPECT_LE (opened.bytesRead, 12 + (numChunks + 2) * 8 + 16 + 2 * numFrames);
}

// The chunk headers and the format are the walk's own copy: a file rewritten after the
// view was built (here its headers turned into a 4 GiB broadcast chunk) shows the
// reader the format and the samples that were walked.
TEST_F (AudioOnlyStreamTest, AFileRewrittenAfterTheWalkShowsOnlyWhatWasWalked)
{
    const auto original = wav ({}, {});
    const auto file = write ("rewritten.wav", original);
    juce::String whyNot;
    auto view = AudioOnlyStream::forDecoder (AudioFileOpener::openRegularFile (file, whyNot), whyNot);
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

// Nothing bigger than the largest file the loader could use reaches a decoder, in any
// format; a file of just that size does. The files are sparse: they take no disk.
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
        const auto opened = openAndRead (sparse (juce::String ("big") + extension, wav ({}, {}), AudioFileOpener::maxFileBytes + 1));
        EXPECT_FALSE (opened.plays);
        EXPECT_TRUE (opened.whyNot.startsWith ("larger than 508 MB")) << opened.whyNot;
        EXPECT_EQ (opened.bytesRead, 0);
    }

    // The trailing zeros read as empty chunks after the samples.
    const auto opened = openAndRead (sparse ("at-the-bound.wav", wav ({}, {}), AudioFileOpener::maxFileBytes));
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
    EXPECT_EQ (AudioOnlyStream::forDecoder (AudioFileOpener::openRegularFile (file, whyNot), whyNot), nullptr);
    EXPECT_EQ (whyNot, "too large");
}
