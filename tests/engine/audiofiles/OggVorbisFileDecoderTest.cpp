/*
 * Checks the engine's Ogg Vorbis decoder against JUCE's own reader, using files written by JUCE's
 * Ogg writer and then altered at the page level. Helpers split a file into pages, give every page
 * a new serial number or change the declared rate, resealing the checksums, and join files into
 * chained streams. Each file is written to disk and opened either through a child process or in
 * the test process. The two readers' first two channels are then compared bit for bit. Cases cover
 * chains, grouped streams, rates, lost and cut pages, streams that stop giving bytes, length
 * limits, log lines and random damage.
 */
#include "engine/SupportedSampleRate.h"
#include "engine/audiofiles/AudioFileLimits.h"
#include "engine/audiofiles/AudioFileOpener.h"
#include "engine/audiofiles/OggVorbisFileDecoder.h"
#include "support/AudioFileFixtures.h"
#include "support/CutShortStream.h"
#include "support/DecodeFile.h"
#include "support/FilePort.h"
#include "support/JuceAssertionLog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    /** Channel c of link number `link`: a sine of a frequency and level of its own, under
        a little noise, so that the audio pages outweigh the headers. */
    float tone (int n, int c, double rate, int link)
    {
        // Unsigned arithmetic wraps modulo 2^32, so the noise is the same on every run for the
        // same sample, channel and link. The top 16 bits divided by 65536, minus 0.5, lie in
        // [-0.5, 0.5), so the noise adds at most ±0.1. For link 3 the peak is then under 0.8 + 0.1
        // = 0.9.
        const auto hash = ((juce::uint32) n * 7919u + (juce::uint32) c * 104729u + (juce::uint32) link * 1299709u) * 2654435761u;
        const auto noise = (double) (hash >> 16) / 65536.0 - 0.5;
        return (float) ((0.5 + 0.1 * link) * std::sin (2.0 * pi * (200.0 + 150.0 * c + 50.0 * link) * n / rate) + 0.2 * noise);
    }

    /** An Ogg Vorbis file as JUCE's writer writes it, at its highest quality. */
    juce::MemoryBlock juceOgg (double rate, int channels, int numSamples, int link = 0)
    {
        juce::AudioBuffer<float> audio (channels, numSamples);

        for (int c = 0; c < channels; ++c)
            for (int n = 0; n < numSamples; ++n)
                audio.setSample (c, n, tone (n, c, rate, link));

        juce::MemoryBlock bytes;
        juce::OggVorbisAudioFormat format;
        // The writer takes the new MemoryOutputStream when it is created. The last index of the
        // quality options is the highest quality.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::MemoryOutputStream (bytes, false), rate,
                                                                                 (unsigned int) channels, 16, {},
                                                                                 format.getQualityOptions().size() - 1));
        EXPECT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (audio, 0, numSamples);
        writer.reset();   // flushes the last page
        return bytes;
    }

    /** The pages of a well-formed Ogg file, pointing into its bytes. */
    std::vector<ogg_page> pagesOf (juce::MemoryBlock& file)
    {
        std::vector<ogg_page> pages;
        auto* bytes = static_cast<unsigned char*> (file.getData());

        // Trusts the framing without checking the capture pattern. The header is 27 fixed bytes,
        // and byte 26 counts the lacing bytes that follow, each adding a segment length to the
        // body. For example, segments of 255, 255 and 10 give a 30-byte header and a 520-byte
        // body, and the next page starts 550 bytes on. The pages point into the block, so they go
        // stale if it is resized.
        for (size_t at = 0; at + 27 <= file.getSize();)
        {
            ogg_page page {};
            page.header = bytes + at;
            page.header_len = 27 + bytes[at + 26];
            page.body = page.header + page.header_len;

            for (int s = 0; s < bytes[at + 26]; ++s)
                page.body_len += bytes[at + 27 + s];

            pages.push_back (page);
            at += (size_t) (page.header_len + page.body_len);
        }

        return pages;
    }

    /** The file as a link of its own in a chain: every page with this serial number. */
    juce::MemoryBlock withSerial (juce::MemoryBlock file, juce::uint32 serial)
    {
        for (auto& page : pagesOf (file))
        {
            // The serial number is the little-endian word at header bytes 14 to 17. Changing it
            // breaks the page CRC, so the checksum is recomputed into the header.
            for (int i = 0; i < 4; ++i)
                page.header[14 + i] = (unsigned char) (serial >> (8 * i));

            ogg_page_checksum_set (&page);
        }

        return file;
    }

    /** The file with the sample rate its first header declares changed. */
    juce::MemoryBlock withDeclaredRate (juce::MemoryBlock file, juce::uint32 rate)
    {
        auto first = pagesOf (file).front();   // the identification header alone

        // In the identification packet, a type byte, six bytes of name, four of version and one of
        // channel count come first, so the little-endian rate sits at body bytes 12 to 15. Only
        // the declared rate changes, not the encoded audio.
        for (int i = 0; i < 4; ++i)
            first.body[12 + i] = (unsigned char) (rate >> (8 * i));

        ogg_page_checksum_set (&first);
        return file;
    }

    /** The links joined into one chained file, each given a serial number of its own. */
    juce::MemoryBlock chain (const std::vector<juce::MemoryBlock>& links)
    {
        juce::MemoryOutputStream joined;

        // Serial numbers run 1, 2, 3… in link order, so each link is its own stream. The page
        // choices below rely on serials 1 and 2 being the first and second links.
        for (size_t i = 0; i < links.size(); ++i)
            joined << withSerial (links[i], (juce::uint32) i + 1);

        return joined.getMemoryBlock();
    }

    enum class Where { inChild, inProcess };

    /** Opens the bytes as a file of this name, the way the loader and the chooser do, or
        inside the test process, where the sanitizers watch the decoder. */
    std::unique_ptr<juce::AudioFormatReader> open (const juce::String& name, const juce::MemoryBlock& bytes, juce::String& whyNot,
                                                   Where where = Where::inChild)
    {
        // The file is deleted before the returned reader is read, so the tests also read readers
        // whose file is already gone.
        const auto file = AudioFileFixtures::writeBytes ("ogg-decoder-" + name + ".ogg", bytes);
        auto reader = where == Where::inChild ? DecodeFile::inChild (file, whyNot) : DecodeFile::inProcess (file, whyNot);
        file.deleteFile();
        return reader;
    }

    /** All of a reader's length, its first two channels. */
    juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader)
    {
        // Keeps at most two channels, matching what the decoder under test exposes; the whole
        // length is read from sample 0.
        juce::AudioBuffer<float> samples ((int) juce::jmin (reader.numChannels, 2u), (int) reader.lengthInSamples);
        reader.read (samples.getArrayOfWritePointers(), samples.getNumChannels(), 0, samples.getNumSamples());
        return samples;
    }

    /** What JUCE's own Ogg Vorbis reader reads of the file, its first two channels. */
    juce::AudioBuffer<float> juceReads (const juce::MemoryBlock& bytes)
    {
        juce::OggVorbisAudioFormat format;
        // The stream wraps the bytes without copying, and the reader is gone before this returns.
        // A refused file gives an empty buffer, so the comparison reports a shape difference
        // instead of crashing.
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::MemoryInputStream (bytes, false), true));
        EXPECT_NE (reader, nullptr);
        return reader == nullptr ? juce::AudioBuffer<float>() : readAll (*reader);
    }

    /** The buffers one after another, for the links of a chain. */
    juce::AudioBuffer<float> joined (const std::vector<juce::AudioBuffer<float>>& parts)
    {
        int length = 0;

        for (const auto& part : parts)
            length += part.getNumSamples();

        // The first part's channel count is used for all parts. For parts of 3000 and 5001
        // samples, the second is copied starting at sample 3000 of an 8001-sample buffer.
        juce::AudioBuffer<float> all (parts.front().getNumChannels(), length);
        int at = 0;

        for (const auto& part : parts)
        {
            for (int c = 0; c < all.getNumChannels(); ++c)
                all.copyFrom (c, at, part, c, 0, part.getNumSamples());

            at += part.getNumSamples();
        }

        return all;
    }

    /** The first sample at which the two differ, as text; empty when they are the same,
        bit for bit, in shape and in every sample. */
    juce::String firstDifference (const juce::AudioBuffer<float>& ours, const juce::AudioBuffer<float>& expected)
    {
        // A shape mismatch is reported as, for example, "2x3000 samples, expected 2x3008".
        if (ours.getNumChannels() != expected.getNumChannels() || ours.getNumSamples() != expected.getNumSamples())
            return juce::String (ours.getNumChannels()) + "x" + juce::String (ours.getNumSamples()) + " samples, expected "
                   + juce::String (expected.getNumChannels()) + "x" + juce::String (expected.getNumSamples());

        for (int c = 0; c < ours.getNumChannels(); ++c)
            for (int n = 0; n < ours.getNumSamples(); ++n)
                if (std::memcmp (ours.getReadPointer (c, n), expected.getReadPointer (c, n), sizeof (float)) != 0)
                    return "channel " + juce::String (c) + " sample " + juce::String (n) + ": " + juce::String (ours.getSample (c, n))
                           + ", expected " + juce::String (expected.getSample (c, n));

        return {};
    }
}

TEST (OggVorbisFileDecoder, GivesExactlyTheSamplesJucesReaderGives)
{
    struct Case
    {
        int channels;
        double rate;
        int length;
    };

    // The 255-channel case checks that the reader exposes only two channels yet gives the same
    // first two as JUCE.
    const Case cases[] = { { 1, 44100.0, 20000 }, { 2, 48000.0, 30011 }, { 6, 22050.0, 9000 }, { 255, 8000.0, 3000 } };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.channels);
        const auto bytes = juceOgg (testCase.rate, testCase.channels, testCase.length);
        juce::String whyNot;
        // Constructed before opening, so any JUCE assertion raised while the file is decoded is
        // caught.
        const JuceAssertionLog assertions;
        const auto reader = open ("same-as-juce", bytes, whyNot);
        ASSERT_NE (reader, nullptr) << whyNot;
        EXPECT_EQ (assertions.getFailures(), juce::StringArray());   // the reader holds what it says it does

        EXPECT_EQ (reader->numChannels, (unsigned int) juce::jmin (testCase.channels, 2));
        EXPECT_EQ (reader->sampleRate, testCase.rate);
        EXPECT_EQ (reader->lengthInSamples, testCase.length);
        EXPECT_EQ (firstDifference (readAll (*reader), juceReads (bytes)), "");
    }
}

TEST (OggVorbisFileDecoder, PlaysChainedStreamsOnlyOfTheFirstStreamsLayout)
{
    const auto stereo = juceOgg (44100.0, 2, 3000, 0);
    const auto tiny = juceOgg (44100.0, 2, 8, 3);
    // As many tiny links as the decoder's stream limit, and one more; the expected refusal names
    // 100.
    const std::vector<juce::MemoryBlock> most ((size_t) OggVorbisFileDecoder::maxStreams, tiny);
    auto tooMany = most;
    tooMany.push_back (tiny);

    struct Case
    {
        const char* name;
        std::vector<juce::MemoryBlock> links;
        const char* reason;   // empty: plays every link, one after another
    };

    const Case cases[] = {
        { "stereo then mono", { stereo, juceOgg (44100.0, 1, 3000, 1) }, "a later stream of 1 channel at 44100 Hz after 2 channels at 44100 Hz" },
        // libvorbisenc leaks a setup table when it encodes six channels at 44.1 or 48 kHz.
        { "mono then six channels", { juceOgg (22050.0, 1, 3000), juceOgg (22050.0, 6, 3000, 1) },
          "a later stream of 6 channels at 22050 Hz after 1 channel at 22050 Hz" },
        { "stereo, then stereo at another rate", { stereo, stereo, juceOgg (48000.0, 2, 3000, 1) },
          "a later stream of 2 channels at 48000 Hz after 2 channels at 44100 Hz" },
        { "three stereo streams", { stereo, juceOgg (44100.0, 2, 5001, 1), juceOgg (44100.0, 2, 777, 2) }, "" },
        { "as many streams as are taken", most, "" },
        { "one stream more", tooMany, "more than 100 chained streams" },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        juce::String whyNot;
        const auto reader = open ("chain", chain (testCase.links), whyNot);

        if (juce::String (testCase.reason).isNotEmpty())
        {
            EXPECT_EQ (reader, nullptr);
            EXPECT_EQ (whyNot, testCase.reason);
            continue;
        }

        ASSERT_NE (reader, nullptr) << whyNot;
        std::vector<juce::AudioBuffer<float>> parts;

        for (const auto& link : testCase.links)
            parts.push_back (juceReads (link));

        EXPECT_EQ (firstDifference (readAll (*reader), joined (parts)), "");
    }
}

TEST (OggVorbisFileDecoder, PlaysTheFirstStreamOfALinkOfSeveral)
{
    // A link of two streams between two others: its streams open together, each with its
    // first page before any other page, and end each with its last. The first of them plays.
    const auto before = juceOgg (44100.0, 2, 3000, 0), first = juceOgg (44100.0, 2, 2000, 1);
    const auto second = juceOgg (44100.0, 2, 1500, 2), after = juceOgg (44100.0, 2, 1000, 3);
    // Serial numbers 2 and 3 make the pair a group between links 1 and 4. Both first pages come
    // before any other page, then all the pages of stream 2 follow, then all of stream 3. The
    // expected audio leaves out stream 3.
    auto firstPages = withSerial (first, 2), secondPages = withSerial (second, 3);
    const auto pagesOfFirst = pagesOf (firstPages), pagesOfSecond = pagesOf (secondPages);
    // Copies a page's header and body into a block of their own; the source blocks firstPages and
    // secondPages outlive these views.
    const auto pageBytes = [] (const ogg_page& page) { return juce::MemoryBlock (page.header, (size_t) (page.header_len + page.body_len)); };

    juce::MemoryOutputStream file;
    file << withSerial (before, 1) << pageBytes (pagesOfFirst.front()) << pageBytes (pagesOfSecond.front());

    for (size_t i = 1; i < pagesOfFirst.size(); ++i)
        file << pageBytes (pagesOfFirst[i]);

    for (size_t i = 1; i < pagesOfSecond.size(); ++i)
        file << pageBytes (pagesOfSecond[i]);

    file << withSerial (after, 4);

    juce::String whyNot;
    const auto reader = open ("multiplexed", file.getMemoryBlock(), whyNot);
    ASSERT_NE (reader, nullptr) << whyNot;
    EXPECT_EQ (firstDifference (readAll (*reader), joined ({ juceReads (before), juceReads (first), juceReads (after) })), "");
}

TEST (OggVorbisFileDecoder, TakesOnlySampleRatesTheEngineTakes)
{
    const auto file = juceOgg (8000.0, 2, 4000);

    struct Case
    {
        juce::uint32 rate;
        const char* reason;   // empty: accepted
    };

    // 768000 is accepted and one more is refused, as is the largest 32-bit rate.
    const Case cases[] = { { 768000, "" }, { 768001, "unsupported sample rate 768001 Hz" }, { 4294967295u, "unsupported sample rate 4294967295 Hz" } };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.rate);
        juce::String whyNot;
        const auto reader = open ("rate", withDeclaredRate (file, testCase.rate), whyNot);
        EXPECT_EQ (whyNot, testCase.reason);

        if (reader != nullptr)
        {
            EXPECT_EQ (reader->sampleRate, (double) testCase.rate);
            // Only the declared rate changed, so an accepted file's samples equal the undamaged
            // file's.
            EXPECT_EQ (firstDifference (readAll (*reader), juceReads (file)), "");
        }
    }
}

TEST (OggVorbisFileDecoder, RefusesLostPagesAndPlaysACutFileAsFarAsItGoes)
{
    const auto single = juceOgg (44100.0, 2, 5 * 44100);
    const auto chained = chain ({ juceOgg (44100.0, 2, 44100), juceOgg (44100.0, 2, 4 * 44100, 1) });

    using PageChoice = std::function<size_t (const std::vector<ogg_page>&)>;
    // For the chained file this indexes pages of both streams together.
    const PageChoice middle = [] (const auto& pages) { return pages.size() / 2; };

    const auto ofSecondStream = [] (bool firstAudio) -> PageChoice
    {
        return [firstAudio] (const auto& pages)
        {
            std::vector<size_t> audio;   // the header pages have granule position 0

            for (size_t i = 0; i < pages.size(); ++i)
                if (ogg_page_serialno (&pages[i]) == 2 && ogg_page_granulepos (&pages[i]) != 0)
                    audio.push_back (i);

            // Takes the first audio page of serial 2, or the middle one of its audio pages.
            return firstAudio ? audio.front() : audio[audio.size() / 2];
        };
    };

    // A loss at the end of a stream leaves no gap in the page numbers before the next
    // stream begins.
    const PageChoice lastOfFirstStream = [] (const auto& pages)
    {
        size_t last = 0;

        for (size_t i = 0; i < pages.size(); ++i)
            if (ogg_page_serialno (&pages[i]) == 1)
                last = i;

        return last;
    };

    enum class Damage { byteChanged, removed, cutAfter };

    struct Case
    {
        const char* name;
        // A reference, so cases share single and chained without copying; each case copies it
        // before damaging it.
        const juce::MemoryBlock& file;
        PageChoice page;
        Damage damage;
        const char* reason;   // how it begins; empty: plays as far as it goes
    };

    constexpr auto lost = "damaged: pages missing or corrupt at ";
    constexpr auto lostAtTheEnd = "damaged: the last pages of a chained stream missing or corrupt at ";

    const Case cases[] = {
        { "a byte of a middle page changed", single, middle, Damage::byteChanged, lost },
        { "a middle page removed", single, middle, Damage::removed, lost },
        // Besides the hole libvorbisfile reports as each stream begins.
        { "the second stream's first audio page removed", chained, ofSecondStream (true), Damage::removed, lost },
        { "a middle page of the second stream removed", chained, ofSecondStream (false), Damage::removed, lost },
        { "the first stream's last page removed", chained, lastOfFirstStream, Damage::removed, lostAtTheEnd },
        { "a byte of the first stream's last page changed", chained, lastOfFirstStream, Damage::byteChanged, lostAtTheEnd },
        { "cut after a middle page", single, middle, Damage::cutAfter, "" },
        { "cut after a middle page of the second stream", chained, ofSecondStream (false), Damage::cutAfter, "" },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        // The copy keeps the damage from reaching later cases. The pages below point into this
        // copy, not into the shared file.
        auto file = testCase.file;
        const auto pages = pagesOf (file);
        // With six pages the middle choice is index 3, past the headers.
        ASSERT_GE (pages.size(), 6u);   // headers on the first two or three, then audio
        const auto& page = pages[testCase.page (pages)];
        // The page's byte range is found before the damage, since removing or truncating bytes
        // leaves the page pointers stale.
        const auto start = (size_t) (page.header - static_cast<unsigned char*> (file.getData()));
        const auto end = start + (size_t) (page.header_len + page.body_len);

        if (testCase.damage == Damage::byteChanged)
            page.body[page.body_len / 2] ^= 0x55;
        else if (testCase.damage == Damage::removed)
            file.removeSection (start, end - start);
        else
            file.setSize (end);

        juce::String whyNot;
        const auto reader = open ("damaged", file, whyNot);

        if (juce::String (testCase.reason).isNotEmpty())
        {
            EXPECT_EQ (reader, nullptr);
            EXPECT_TRUE (whyNot.startsWith (testCase.reason)) << whyNot;
            continue;
        }

        ASSERT_NE (reader, nullptr) << whyNot;
        ASSERT_GT (reader->lengthInSamples, 0);
        // Both files hold 5 seconds at 44100 Hz, since the chain is 1 s plus 4 s, so a cut file
        // must be shorter.
        ASSERT_LT (reader->lengthInSamples, 5 * 44100);

        auto held = juceReads (testCase.file);
        // The undamaged file's decode, truncated to the reader's length, must equal what the cut
        // file plays.
        held.setSize (2, (int) reader->lengthInSamples, true);
        EXPECT_EQ (firstDifference (readAll (*reader), held), "");
    }
}

TEST (OggVorbisFileDecoder, RefusesAFileThatStopsGivingBytesBeforeItsEnd)
{
    const auto bytes = juceOgg (44100.0, 2, 3 * 44100);

    struct Case
    {
        juce::int64 readable;
        const char* reason;
    };

    // Cut short in its headers, or in its audio, which libvorbisfile would take for its end.
    const Case cases[] = { { 100, "could not be read to its end" }, { (juce::int64) bytes.getSize() / 2, "could not be read to its end at " } };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.readable);
        const auto cut = std::make_shared<CutShortStream::Cut> (testCase.readable);
        juce::String whyNot;
        // Opened in this process straight from the stream, with no file on disk.
        const auto reader = AudioFileOpener::open (std::make_unique<CutShortStream> (bytes, cut), AudioFileOpener::Format::oggVorbis, whyNot);

        EXPECT_EQ (reader, nullptr);
        EXPECT_TRUE (whyNot.startsWith (testCase.reason)) << whyNot;
    }
}

TEST (OggVorbisFileDecoder, StopsDecodingJustPastTheLongestFileTheLoaderTakes)
{
    constexpr double rate = 8000.0;
    constexpr auto longest = (int) (AudioFileLimits::maxLengthSeconds * rate);

    struct Case
    {
        int length;
        juce::int64 least, most;   // the reader's length
    };

    // One read gives at most 4096 samples.
    const Case cases[] = { { longest, longest, longest }, { longest + 1, longest + 1, longest + 1 }, { 3 * longest, longest + 1, longest + 4096 } };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.length);
        const auto bytes = juceOgg (rate, 2, testCase.length);
        juce::String whyNot;
        // Decoded in this process so that the sanitizers watch the long decode.
        const auto reader = open ("long", bytes, whyNot, Where::inProcess);
        ASSERT_NE (reader, nullptr) << whyNot;
        EXPECT_GE (reader->lengthInSamples, testCase.least);
        EXPECT_LE (reader->lengthInSamples, testCase.most);

        auto start = juceReads (bytes);
        start.setSize (2, (int) reader->lengthInSamples, true);
        EXPECT_EQ (firstDifference (readAll (*reader), start), "");
    }
}

TEST (OggVorbisFileDecoder, TheLoaderLogsTheReasonsAtTheEndOfItsLine)
{
    constexpr double rate = 8000.0;

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* reason;
    };

    const Case cases[] = {
        { "thirty seconds", juceOgg (rate, 1, 240000), "longer than 10 seconds (" },
        { "stereo then mono", chain ({ juceOgg (rate, 2, 1000), juceOgg (rate, 1, 1000, 1) }),
          "a later stream of 1 channel at 8000 Hz after 2 channels at 8000 Hz" },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        LogCapture log;
        const auto file = AudioFileFixtures::writeBytes ("ogg-decoder-logged.ogg", testCase.bytes);
        FilePort port (rate);
        port.choose (file.getFullPathName(), 1.0, 1.0);

        // Waits for a line naming both the file and the reason, because the refusal is logged
        // asynchronously after choose.
        const auto line = log.waitForLine ({ file.getFullPathName(), testCase.reason });
        EXPECT_TRUE (line.startsWith ("SignalGenerator cannot play \"" + file.getFullPathName() + "\": " + testCase.reason)) << line;
        // Deleted only after the line arrives, so the port can still read the file until it
        // refuses it.
        file.deleteFile();
    }
}

TEST (OggVorbisFileDecoder, RefusesThirtyThousandChainedStreamsAfterTheFirstHundred)
{
    // Each stream is little more than its headers: 134 MB in all.
    constexpr int streams = 30000;
    const auto link = juceOgg (44100.0, 2, 8);
    juce::MemoryOutputStream file;
    // Reserves the whole size up front so that the 30000 appends do not regrow the buffer.
    file.preallocate ((size_t) streams * link.getSize());

    for (int i = 0; i < streams; ++i)
        file << withSerial (link, (juce::uint32) i + 1);

    juce::String whyNot;
    EXPECT_EQ (open ("thirty-thousand", file.getMemoryBlock(), whyNot), nullptr);
    // The refusal comes after the hundredth stream, so the rest of the file is never decoded.
    EXPECT_EQ (whyNot, "more than 100 chained streams");
}

TEST (OggVorbisFileDecoder, DamagedCopiesOfJuceFilesGiveSaneReadersOrReasons)
{
    const std::vector<juce::MemoryBlock> originals { juceOgg (8000.0, 1, 16000), juceOgg (22050.0, 2, 11025),
                                                     chain ({ juceOgg (8000.0, 6, 4000), juceOgg (8000.0, 6, 3000, 1) }) };
    // A fixed seed makes every run damage the same bytes in the same way.
    juce::Random random (20261213);
    int played = 0;

    for (int i = 0; i < 3000; ++i)
    {
        // Cycles through the three originals, so each gets 1000 damaged copies.
        auto bytes = originals[(size_t) i % originals.size()];
        const auto pages = pagesOf (bytes);   // where the pages were, before the damage
        auto* data = static_cast<unsigned char*> (bytes.getData());
        const auto size = (int) bytes.getSize();
        const auto kind = random.nextInt (4);

        // Kinds 0 and 1 overwrite 1 to 8 random bytes; the countdown runs exactly changes times.
        if (kind == 0 || kind == 1)
            for (int changes = 1 + random.nextInt (8); --changes >= 0;)
                data[random.nextInt (size)] = (unsigned char) random.nextInt (256);

        // Pages sealed again over their damage: it reaches the codec, not just the framing.
        if (kind == 1)
            for (auto page : pages)
                ogg_page_checksum_set (&page);

        if (kind == 2)
        {
            // Moves up to a quarter of the file between random, possibly overlapping, places,
            // which is why memmove is used. A length of 0 moves nothing.
            const auto length = random.nextInt (size / 4);
            std::memmove (data + random.nextInt (size - length), data + random.nextInt (size - length), (size_t) length);
        }

        if (kind == 3)
            bytes.setSize ((size_t) random.nextInt (size));

        SCOPED_TRACE (i);
        juce::String whyNot;
        const auto reader = open ("fuzzed", bytes, whyNot, Where::inProcess);

        if (reader == nullptr)
        {
            // A refusal must always come with a reason.
            EXPECT_TRUE (whyNot.isNotEmpty());
            continue;
        }

        ++played;
        // Any accepted reader, however damaged its file, must expose 1 or 2 channels, a rate the
        // engine supports and only finite samples.
        EXPECT_TRUE (reader->numChannels == 1 || reader->numChannels == 2) << reader->numChannels;
        EXPECT_TRUE (SupportedSampleRate::contains (reader->sampleRate)) << reader->sampleRate;
        const auto samples = readAll (*reader);

        for (int c = 0; c < samples.getNumChannels(); ++c)
            for (int n = 0; n < samples.getNumSamples(); ++n)
                ASSERT_TRUE (std::isfinite (samples.getSample (c, n))) << "channel " << c << " sample " << n;
    }

    // Both ends were reached: damage that leaves the file playable, and damage that does not.
    EXPECT_GT (played, 0);
    // At least one copy was refused.
    EXPECT_LT (played, 3000);
}

