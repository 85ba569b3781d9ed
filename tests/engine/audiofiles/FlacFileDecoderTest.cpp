#include "engine/audiofiles/AudioFileLimits.h"
#include "engine/audiofiles/AudioFileOpener.h"
#include "support/AudioFileFixtures.h"
#include "support/CountingStream.h"
#include "support/CutShortStream.h"
#include "support/DecodeFile.h"

#include <FLAC/stream_encoder.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
    /** A FLAC stream in memory from libFLAC's encoder, and where each of its frames begins. */
    struct EncodedFlac
    {
        juce::MemoryBlock bytes;
        std::vector<size_t> frameStarts;

        size_t frameEnd (size_t frame) const   { return frame + 1 < frameStarts.size() ? frameStarts[frame + 1] : bytes.getSize(); }
        juce::uint8& at (size_t index)         { return static_cast<juce::uint8*> (bytes.getData())[index]; }

        /** These bytes of frames [first, end) again, after the frames before end. */
        void repeatFrames (size_t first, size_t end)
        {
            const juce::MemoryBlock copy (bytes.begin() + frameStarts[first], frameStarts[end] - frameStarts[first]);
            bytes.insert (copy.getData(), copy.getSize(), frameStarts[end]);
        }

        void removeFrame (size_t frame)   { bytes.removeSection (frameStarts[frame], frameEnd (frame) - frameStarts[frame]); }
    };

    struct Encoding
    {
        unsigned int channels = 1, rate = 44100, blockSize = 256;
        unsigned int bits = 16;       // 16 to 32
        int numSamples = 2048;
        bool announcesTotal = true;   // without a seek callback STREAMINFO keeps what is given here
    };

    /** Sample n of channel c of the encoded test streams, at 16 bits. */
    int rampSample (int n, int c)
    {
        return ((n * 37 + c * 1000) % 60000) - 30000;
    }

    /** Sample n of channel c of the encoded test streams at this depth: rampSample scaled
        up, so that every depth plays the same signal. */
    int rampSample (int n, int c, unsigned int bits)
    {
        return rampSample (n, c) * (1 << (bits - 16));
    }

    EncodedFlac encode (const Encoding& e)
    {
        EncodedFlac out;
        auto* encoder = FLAC__stream_encoder_new();
        FLAC__stream_encoder_set_channels (encoder, e.channels);
        FLAC__stream_encoder_set_bits_per_sample (encoder, e.bits);
        FLAC__stream_encoder_set_streamable_subset (encoder, e.bits <= 24);   // the subset stops at 24 bits
        FLAC__stream_encoder_set_sample_rate (encoder, e.rate);
        FLAC__stream_encoder_set_blocksize (encoder, e.blockSize);
        FLAC__stream_encoder_set_total_samples_estimate (encoder, e.announcesTotal ? (FLAC__uint64) e.numSamples : 0);

        const auto write = [] (const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes, uint32_t samples, uint32_t, void* client)
        {
            auto& encoded = *static_cast<EncodedFlac*> (client);

            if (samples > 0)
                encoded.frameStarts.push_back (encoded.bytes.getSize());

            encoded.bytes.append (buffer, bytes);
            return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
        };

        EXPECT_EQ (FLAC__stream_encoder_init_stream (encoder, write, nullptr, nullptr, nullptr, &out), FLAC__STREAM_ENCODER_INIT_STATUS_OK);
        std::vector<FLAC__int32> interleaved;

        for (int n = 0; n < e.numSamples; ++n)
            for (int c = 0; c < (int) e.channels; ++c)
                interleaved.push_back (rampSample (n, c, e.bits));

        EXPECT_TRUE (FLAC__stream_encoder_process_interleaved (encoder, interleaved.data(), (uint32_t) e.numSamples));
        EXPECT_TRUE (FLAC__stream_encoder_finish (encoder));
        FLAC__stream_encoder_delete (encoder);
        return out;
    }

    /** STREAMINFO's packed fields: rate (20 bits), channels - 1 (3), bits - 1 (5), total (36). */
    struct StreamInfo
    {
        static constexpr size_t offset = 8 + 10;   // "fLaC", the block header, the block and frame sizes

        static void patch (EncodedFlac& flac, const std::function<void (juce::uint64& rate, juce::uint64& channels, juce::uint64& bits, juce::uint64& total)>& change)
        {
            juce::uint64 packed = 0;

            for (size_t i = 0; i < 8; ++i)
                packed = (packed << 8) | flac.at (offset + i);

            auto rate = packed >> 44, channels = ((packed >> 41) & 7) + 1, bits = ((packed >> 36) & 31) + 1, total = packed & 0xfffffffffull;
            change (rate, channels, bits, total);
            packed = (rate << 44) | ((channels - 1) << 41) | ((bits - 1) << 36) | total;

            for (size_t i = 8; i-- > 0; packed >>= 8)
                flac.at (offset + i) = (juce::uint8) packed;
        }
    };

    /** The checksum that ends a frame's header (CRC-8, polynomial 0x07). */
    juce::uint8 crc8 (const juce::uint8* bytes, size_t numBytes)
    {
        juce::uint8 crc = 0;

        for (size_t i = 0; i < numBytes; ++i)
        {
            crc ^= bytes[i];

            for (int bit = 0; bit < 8; ++bit)
                crc = (juce::uint8) ((crc & 0x80) != 0 ? (crc << 1) ^ 0x07 : crc << 1);
        }

        return crc;
    }

    /** The checksum that ends a frame (CRC-16, polynomial 0x8005). */
    juce::uint16 crc16 (const juce::uint8* bytes, size_t numBytes)
    {
        juce::uint16 crc = 0;

        for (size_t i = 0; i < numBytes; ++i)
        {
            crc ^= (juce::uint16) (bytes[i] << 8);

            for (int bit = 0; bit < 8; ++bit)
                crc = (juce::uint16) ((crc & 0x8000) != 0 ? (crc << 1) ^ 0x8005 : crc << 1);
        }

        return crc;
    }

    /** Changes a byte of the header of a frame with a one-byte frame number and coded
        block size and rate (6 bytes with its CRC-8), and the checksums after it. */
    void patchFrameHeader (EncodedFlac& flac, size_t frame, size_t index, juce::uint8 value)
    {
        const auto start = flac.frameStarts[frame], end = flac.frameEnd (frame);
        ASSERT_LT (flac.at (start + 4), 0x80);
        ASSERT_TRUE ((flac.at (start + 2) >> 4) != 6 && (flac.at (start + 2) >> 4) != 7 && (flac.at (start + 2) & 15) < 12);
        flac.at (start + index) = value;
        flac.at (start + 5) = crc8 (&flac.at (start), 5);
        const auto crc = crc16 (&flac.at (start), end - 2 - start);
        flac.at (end - 2) = (juce::uint8) (crc >> 8);
        flac.at (end - 1) = (juce::uint8) crc;
    }

    /** An encoded stream's STREAMINFO (8 channels of 8 bits, total 0), then this many bytes
        of frames that fail their checksum: 26 bytes each, of 8 constant channels of 65,535
        samples, which libFLAC decodes in full before it checks them. */
    EncodedFlac framesFailingTheirChecksum (size_t numBytes)
    {
        auto flac = encode ({});
        flac.bytes.setSize (flac.frameStarts[0]);
        StreamInfo::patch (flac, [] (auto&, auto& channels, auto& bits, auto& total) { channels = 8; bits = 8; total = 0; });

        for (size_t i = 8; i < StreamInfo::offset; ++i)
            flac.at (i) = i < 12 ? 0xff : 0;   // blocks of up to 65,535 samples, frame sizes not known

        // Sync, block size from the end of the header, rate from STREAMINFO; 8 independent
        // channels, depth from STREAMINFO; frame 0; 65,535 samples.
        juce::uint8 frame[26] = { 0xff, 0xf8, 0x70, 0x70, 0x00, 0xff, 0xfe };
        frame[7] = crc8 (frame, 7);

        for (size_t c = 0; c < 8; ++c)
            frame[8 + 2 * c + 1] = 0x55;   // a constant subframe's header (0), then its value

        // frame[24..25], the frame's checksum, left 0: not what its bytes give.
        while (flac.bytes.getSize() < flac.frameStarts[0] + numBytes)
            flac.bytes.append (frame, sizeof (frame));

        return flac;
    }

    /** Opens the bytes as a FLAC file, counting what is read of them into count when given. */
    std::unique_ptr<juce::AudioFormatReader> open (const juce::MemoryBlock& bytes, juce::String& whyNot, CountingStream::Count* count = nullptr)
    {
        std::unique_ptr<juce::InputStream> stream = std::make_unique<juce::MemoryInputStream> (bytes, false);

        if (count != nullptr)
            stream = std::make_unique<CountingStream> (std::move (stream), *count);

        return AudioFileOpener::open (std::move (stream), AudioFileOpener::Format::flac, whyNot);
    }

    juce::AudioBuffer<float> readAll (juce::AudioFormatReader& reader, int channels)
    {
        juce::AudioBuffer<float> samples (channels, (int) reader.lengthInSamples);
        reader.read (&samples, 0, samples.getNumSamples(), 0, true, channels > 1);
        return samples;
    }

    /** Sample n of channel c of an encoded stream as it should play: the sample over 2^(bits - 1). */
    float expectedSample (int n, int c, unsigned int bits)
    {
        return (float) ((double) rampSample (n, c, bits) / std::ldexp (1.0, (int) bits - 1));
    }

    /** Samples equal, bit for bit, or the first that differs. */
    ::testing::AssertionResult sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return ::testing::AssertionFailure() << "shape " << a.getNumChannels() << "x" << a.getNumSamples() << " vs " << b.getNumChannels() << "x" << b.getNumSamples();

        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int n = 0; n < a.getNumSamples(); ++n)
                if (std::memcmp (a.getReadPointer (c) + n, b.getReadPointer (c) + n, sizeof (float)) != 0)
                    return ::testing::AssertionFailure() << "channel " << c << " sample " << n << ": " << a.getSample (c, n) << " vs " << b.getSample (c, n);

        return ::testing::AssertionSuccess();
    }
}

//==============================================================================
TEST (FlacFileDecoder, RefusesDamagedOrInconsistentStreamsWithTheirReason)
{
    const auto stereo = [] { Encoding e; e.channels = 2; return encode (e); };

    const struct
    {
        const char* name;
        std::function<EncodedFlac()> make;
        const char* reason;
    } cases[] = {
        { "8-channel STREAMINFO over 1-channel frames, one with a bad checksum",
          [] { Encoding e; e.blockSize = 16; e.numSamples = 64; auto f = encode (e);
               StreamInfo::patch (f, [] (auto&, auto& channels, auto&, auto&) { channels = 8; });
               f.at (f.frameEnd (1) - 1) ^= 1; return f; },
          "damaged: a frame of 1 channel in a stream of 8 channels" },
        { "frames of more channels than STREAMINFO",
          [&] { auto f = stereo(); StreamInfo::patch (f, [] (auto&, auto& channels, auto&, auto&) { channels = 1; }); return f; },
          "damaged: a frame of 2 channels in a stream of 1 channel" },
        { "frames at a rate other than STREAMINFO's",
          [] { auto f = encode ({}); StreamInfo::patch (f, [] (auto& rate, auto&, auto&, auto&) { rate = 48000; }); return f; },
          "damaged: a frame at 44100 Hz in a stream at 48000 Hz" },
        { "a gap in frame numbers",
          [] { auto f = encode ({}); f.removeFrame (2); return f; },
          "damaged: frames missing or out of order at sample 512" },
        { "frames repeated",
          [] { auto f = encode ({}); f.repeatFrames (1, 3); return f; },
          "damaged: frames missing or out of order at sample 768" },
        { "a frame's checksum",
          [] { auto f = encode ({}); f.at (f.frameEnd (3) - 1) ^= 0x40; return f; },
          "damaged: a frame's checksum does not match" },
        { "a frame's header checksum",
          [] { auto f = encode ({}); f.at (f.frameStarts[3] + 5) ^= 0x40; return f; },
          "damaged or cut short: bytes that are not a whole frame or metadata block" },
        { "bytes between frames",
          [] { auto f = encode ({}); const char zeros[40] = {}; f.bytes.insert (zeros, sizeof (zeros), f.frameStarts[4]); return f; },
          "damaged or cut short: bytes that are not a whole frame or metadata block" },
        { "a frame in a reserved channel layout",
          [] { auto f = encode ({}); patchFrameHeader (f, 3, 3, (juce::uint8) ((f.at (f.frameStarts[3] + 3) & 0x0f) | 0xb0)); return f; },
          "damaged, or made by a FLAC encoder newer than this decoder" },
        { "cut inside its last frame",
          [] { auto f = encode ({}); f.bytes.setSize (f.bytes.getSize() - 10); return f; },
          "damaged or cut short: bytes that are not a whole frame or metadata block" },
        { "cut between frames",
          [] { auto f = encode ({}); f.bytes.setSize (f.frameStarts[7]); return f; },
          "damaged or cut short: it holds 1792 samples of the 2048 its header announces" },
        { "frames without STREAMINFO",
          [] { auto f = encode ({}); f.bytes.removeSection (0, f.frameStarts[0]); return f; },
          "not a FLAC stream: audio before its STREAMINFO" },
        { "an application block too short for its id",
          [] { auto f = encode ({}); const juce::uint8 block[] = { 2, 0, 0, 2, 'a', 'b' }; f.bytes.insert (block, sizeof (block), 42); return f; },
          "damaged, or no memory to decode it (FLAC__STREAM_DECODER_MEMORY_ALLOCATION_ERROR)" },
        { "nothing",
          [] { return EncodedFlac(); },
          "not a FLAC stream" },
        { "text",
          [] { EncodedFlac f; f.bytes.append ("just some text\n", 15); return f; },
          "not a FLAC stream" },
        { "no frames",
          [] { auto f = encode ({}); f.bytes.setSize (f.frameStarts[0]); StreamInfo::patch (f, [] (auto&, auto&, auto&, auto& total) { total = 0; }); return f; },
          "no audio in it" },
        { "STREAMINFO rate 0",
          [] { auto f = encode ({}); StreamInfo::patch (f, [] (auto& rate, auto&, auto&, auto&) { rate = 0; }); return f; },
          "unsupported sample rate 0 Hz" },
        { "STREAMINFO rate above the engine's",
          [] { auto f = encode ({}); StreamInfo::patch (f, [] (auto& rate, auto&, auto&, auto&) { rate = 800000; }); return f; },
          "unsupported sample rate 800000 Hz" },
        { "STREAMINFO of 3 bits",
          [] { auto f = encode ({}); StreamInfo::patch (f, [] (auto&, auto&, auto& bits, auto&) { bits = 3; }); return f; },
          "unsupported bit depth 3" },
        { "300 KB of frames failing their checksum, each 524,280 samples to decode",
          [] { return framesFailingTheirChecksum (300000); },
          "damaged: a frame's checksum does not match" },
        { "300 KB of noise after STREAMINFO",
          [] { auto f = encode ({}); f.bytes.setSize (f.frameStarts[0]);
               juce::MemoryBlock noise (300000);
               juce::Random (20261213).fillBitsRandomly (noise.getData(), noise.getSize());
               f.bytes.append (noise.getData(), noise.getSize()); return f; },
          "damaged or cut short: bytes that are not a whole frame or metadata block" },
    };

    for (const auto& c : cases)
    {
        const auto flac = c.make();
        juce::String whyNot;
        CountingStream::Count count;
        EXPECT_EQ (open (flac.bytes, whyNot, &count), nullptr) << c.name;
        EXPECT_EQ (whyNot, c.reason) << c.name;

        // The first refusal ends the reading: beyond it libFLAC decodes at most what it has
        // read ahead, which it does 8 KB at a time.
        EXPECT_LE (count.bytes, 16 * 1024) << c.name;

        // The same reason through the decoder program, as the loader and the chooser meet it.
        const auto file = AudioFileFixtures::writeBytes ("refused.flac", flac.bytes);
        juce::String childsReason;
        EXPECT_EQ (DecodeFile::inChild (file, childsReason), nullptr) << c.name;
        EXPECT_EQ (childsReason, c.reason) << c.name;
    }
}

TEST (FlacFileDecoder, DecodesEachFrameWithItsOwnBits)
{
    // Neither STREAMINFO's bits nor its total change what the frames hold; every depth
    // plays as its samples over 2^(bits - 1), 32 bits as well.
    const struct { const char* name; unsigned int frameBits; juce::uint64 streamInfoBits; bool announcesTotal; } cases[] = {
        { "16-bit", 16, 16, true }, { "STREAMINFO of 4 bits", 16, 4, true }, { "STREAMINFO of 32 bits", 16, 32, true },
        { "total samples 0", 16, 16, false }, { "24-bit", 24, 24, true }, { "32-bit", 32, 32, true },
        { "32-bit frames, STREAMINFO of 16 bits", 32, 16, true },
    };

    for (const auto& c : cases)
    {
        Encoding e;
        e.channels = 3;
        e.bits = c.frameBits;
        e.announcesTotal = c.announcesTotal;
        auto flac = encode (e);
        StreamInfo::patch (flac, [&] (auto&, auto&, auto& bits, auto&) { bits = c.streamInfoBits; });

        juce::String whyNot;
        const auto reader = open (flac.bytes, whyNot);
        ASSERT_NE (reader, nullptr) << c.name << ": " << whyNot;
        EXPECT_EQ (reader->numChannels, 2u) << c.name;
        EXPECT_EQ (reader->sampleRate, 44100.0) << c.name;
        ASSERT_EQ (reader->lengthInSamples, e.numSamples) << c.name;

        const auto samples = readAll (*reader, 2);

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < e.numSamples; ++n)
                ASSERT_EQ (samples.getSample (ch, n), expectedSample (n, ch, c.frameBits)) << c.name << ", channel " << ch << " sample " << n;
    }
}

TEST (FlacFileDecoder, EndsWhereItsFramesHoldTheAnnouncedLength)
{
    // What taggers and tools append to a finished file. Read as frames, each is lost sync:
    // with the length announced it is never read; without, it refuses the file.
    juce::MemoryOutputStream id3v1;
    id3v1.write ("TAGa title", 10);
    id3v1.writeRepeatedByte (0, 128 - 10);   // the rest of the title, artist, album, year, comment, genre

    juce::MemoryOutputStream apeV2;
    const auto apeHeader = [&apeV2] (bool isFooter)
    {
        apeV2.write ("APETAGEX", 8);
        apeV2.writeInt (2000);                            // version
        apeV2.writeInt (19 + 32);                         // the item and the footer
        apeV2.writeInt (1);                               // items
        apeV2.writeInt ((int) (isFooter ? 0x80000000u : 0xa0000000u));   // has a header; is it
        apeV2.writeInt64 (0);
    };
    apeHeader (false);
    apeV2.writeInt (5);                                   // the value's bytes
    apeV2.writeInt (0);                                   // flags
    apeV2.write ("Title\0Hello", 11);
    apeHeader (true);

    const struct { const char* name; juce::MemoryBlock tail; } tails[] = {
        { "an ID3v1 tag", id3v1.getMemoryBlock() },
        { "an APEv2 tag", apeV2.getMemoryBlock() },
        { "4 KB of zeros", juce::MemoryBlock (4096, true) },
    };

    for (const auto& tail : tails)
    {
        for (const auto announcesTotal : { true, false })
        {
            SCOPED_TRACE (juce::String (tail.name) + (announcesTotal ? ", length announced" : ", length not announced"));

            // As a compressing encoder writes by default: blocks of 4096, the last one short.
            Encoding e;
            e.channels = 2;
            e.blockSize = 4096;
            e.numSamples = 10000;
            e.announcesTotal = announcesTotal;
            const auto flac = encode (e);
            auto tagged = flac.bytes;
            tagged.append (tail.tail.getData(), tail.tail.getSize());

            juce::String whyNot;
            const auto reader = open (tagged, whyNot);

            if (! announcesTotal)
            {
                EXPECT_EQ (reader, nullptr);
                EXPECT_EQ (whyNot, "damaged or cut short: bytes that are not a whole frame or metadata block");
                continue;
            }

            ASSERT_NE (reader, nullptr) << whyNot;
            const auto untagged = open (flac.bytes, whyNot);
            ASSERT_NE (untagged, nullptr) << whyNot;
            EXPECT_TRUE (sameSamples (readAll (*reader, 2), readAll (*untagged, 2)));
        }
    }
}

TEST (FlacFileDecoder, StopsPastTenSecondsSoCallersRefuseItAsTooLong)
{
    // 60 s at 8 kHz: decoding ends within a frame of the loader's limit, whatever the total says.
    for (const auto announcesTotal : { true, false })
    {
        Encoding e;
        e.rate = 8000;
        e.blockSize = 4096;
        e.numSamples = 60 * 8000;
        e.announcesTotal = announcesTotal;
        const auto flac = encode (e);

        juce::String whyNot;
        const auto reader = open (flac.bytes, whyNot);
        ASSERT_NE (reader, nullptr) << whyNot;
        EXPECT_GT (reader->lengthInSamples, AudioFileLimits::maxLengthSeconds * 8000) << announcesTotal;
        EXPECT_LE (reader->lengthInSamples, AudioFileLimits::maxLengthSeconds * 8000 + 4096) << announcesTotal;
    }
}

TEST (FlacFileDecoder, EndsWhenAFileShrinksWhileRead)
{
    // Cut inside a frame, or between frames where the header may announce the length lost.
    const struct { bool announcesTotal; size_t extraBytes; juce::String reason; juce::int64 length; } cases[] = {
        { true, 10, "damaged or cut short: bytes that are not a whole frame or metadata block", 0 },
        { false, 10, "damaged or cut short: bytes that are not a whole frame or metadata block", 0 },
        { true, 0, "damaged or cut short: it holds 1024 samples of the 2048 its header announces", 0 },
        { false, 0, {}, 1024 },
    };

    for (const auto& c : cases)
    {
        Encoding e;
        e.announcesTotal = c.announcesTotal;
        const auto flac = encode (e);
        const auto cut = std::make_shared<CutShortStream::Cut> ((juce::int64) (flac.frameStarts[4] + c.extraBytes));
        juce::String whyNot;
        const auto reader = AudioFileOpener::open (std::make_unique<CutShortStream> (flac.bytes, cut), AudioFileOpener::Format::flac, whyNot);
        const auto row = juce::String (c.announcesTotal ? "announced, " : "unannounced, ") + juce::String (c.extraBytes);
        EXPECT_EQ (cut->emptyReads, 1) << row;
        EXPECT_EQ (whyNot, c.reason) << row;
        EXPECT_EQ (reader == nullptr ? 0 : reader->lengthInSamples, c.length) << row;
    }
}

TEST (FlacFileDecoder, PlaysFilesWrittenByJuceSampleForSampleAsJuceReadsThem)
{
    const struct { int channels, bits; } cases[] = { { 1, 16 }, { 2, 16 }, { 6, 16 }, { 1, 24 }, { 2, 24 }, { 6, 24 } };

    for (const auto& c : cases)
    {
        const auto file = AudioFileFixtures::write ("juce-" + juce::String (c.channels) + "-" + juce::String (c.bits) + ".flac", 48000.0,
                                                    c.channels, 12000, c.bits, [] (int n, int ch)
                                                    {
                                                        // Full scale and beyond, and quiet detail below 16 bits.
                                                        return (float) (1.05 * std::sin (0.0123 * n * (ch + 1)) + 1.0e-6 * (n % 7));
                                                    });

        std::unique_ptr<juce::AudioFormatReader> juceReader (juce::FlacAudioFormat().createReaderFor (new juce::FileInputStream (file), true));
        ASSERT_NE (juceReader, nullptr);

        juce::String whyNot;
        const auto ours = DecodeFile::inChild (file, whyNot);
        ASSERT_NE (ours, nullptr) << whyNot;

        const auto kept = juce::jmin (c.channels, 2);
        EXPECT_EQ (ours->numChannels, (unsigned int) kept);
        EXPECT_EQ (ours->sampleRate, juceReader->sampleRate);
        EXPECT_EQ (ours->lengthInSamples, juceReader->lengthInSamples);
        EXPECT_TRUE (sameSamples (readAll (*ours, kept), readAll (*juceReader, kept))) << c.channels << " channels, " << c.bits << " bits";
    }
}

TEST (FlacFileDecoder, DamagedCopiesAreRefusedOrPlayExactlyTheOriginal)
{
    juce::Random random (20261213);

    for (const auto& [channels, bits] : { std::pair { 1, 16 }, std::pair { 2, 24 } })
    {
        const auto file = AudioFileFixtures::write ("fuzzed.flac", 44100.0, channels, 6000, bits,
                                                    [] (int n, int c) { return (float) (0.8 * std::sin (0.02 * n + c)); });
        juce::MemoryBlock original;
        ASSERT_TRUE (file.loadFileAsData (original));

        juce::String whyNot;
        const auto intact = DecodeFile::inProcess (file, whyNot);
        ASSERT_NE (intact, nullptr) << whyNot;
        const auto intactSamples = readAll (*intact, channels);
        int played = 0;

        for (int i = 0; i < 1500; ++i)
        {
            auto copy = original;
            auto* data = static_cast<juce::uint8*> (copy.getData());
            const auto at = (size_t) random.nextInt ((int) copy.getSize());

            switch (random.nextInt (4))
            {
                case 0:  data[at] ^= (juce::uint8) (1 << random.nextInt (8)); break;
                case 1:  data[at] = (juce::uint8) random.nextInt (256); break;
                case 2:  copy.setSize (at); break;
                default: { const juce::MemoryBlock span (data + at, juce::jmin ((size_t) 1 + (size_t) random.nextInt (64), copy.getSize() - at));
                           copy.insert (span.getData(), span.getSize(), (size_t) random.nextInt ((int) copy.getSize())); }
            }

            whyNot = {};
            const auto reader = open (copy, whyNot);

            if (reader == nullptr)
            {
                EXPECT_TRUE (whyNot.isNotEmpty()) << "case " << i;
                continue;
            }

            // Nothing damaged is played: what plays is the file as written.
            ++played;
            ASSERT_EQ (reader->numChannels, (unsigned int) channels) << "case " << i;
            ASSERT_EQ (reader->sampleRate, 44100.0) << "case " << i;
            ASSERT_TRUE (sameSamples (readAll (*reader, channels), intactSamples)) << "case " << i;
        }

        // Damage outside the audio (its tags) is harmless; the rest is refused.
        EXPECT_GT (played, 0);
        EXPECT_LT (played, 1500);
    }
}
