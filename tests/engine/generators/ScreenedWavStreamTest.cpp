#include "engine/generators/ScreenedWavStream.h"
#include "engine/settings/UntrustedXml.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

namespace
{
    struct Chunk
    {
        const char* type;
        juce::String text;
    };

    const juce::String plainIxml = "<BWFXML><IXML_VERSION>1.61</IXML_VERSION><ASWG><project>Varnic</project></ASWG></BWFXML>";
    const juce::String selfReferringIxml = "<!DOCTYPE BWFXML [<!ENTITY e \"x&e;\">]><BWFXML><ASWG><project>&e;</project></ASWG></BWFXML>";
    const juce::String deepAxml = juce::String::repeatedString ("<a>", UntrustedXml::maxDepth + 1) + juce::String::repeatedString ("</a>", UntrustedXml::maxDepth + 1);

    constexpr int numFrames = 8;

    /** A 16-bit mono WAV (or RF64) of numFrames samples n * 1000, with these chunks
        around its data chunk. */
    juce::MemoryBlock wav (bool rf64, const std::vector<Chunk>& before, const std::vector<Chunk>& after)
    {
        juce::MemoryOutputStream body;
        const auto addChunk = [&body] (const char* type, const void* data, size_t size)
        {
            body.write (type, 4);
            body.writeInt ((int) size);
            body.write (data, size);

            if (size % 2 != 0)
                body.writeByte (0);
        };

        const short format[] = { 1, 1, 8000, 0, 16000, 0, 2, 16 };   // PCM, mono, 8 kHz, 16 bits
        addChunk ("fmt ", format, sizeof (format));

        for (const auto& c : before)
            addChunk (c.type, c.text.toRawUTF8(), c.text.getNumBytesAsUTF8());

        short samples[numFrames];
        for (int n = 0; n < numFrames; ++n)
            samples[n] = (short) (n * 1000);

        addChunk ("data", samples, sizeof (samples));

        for (const auto& c : after)
            addChunk (c.type, c.text.toRawUTF8(), c.text.getNumBytesAsUTF8());

        juce::MemoryOutputStream file;

        if (rf64)
        {
            file.write ("RF64", 4);
            file.writeInt (-1);
            file.write ("WAVE", 4);
            file.write ("ds64", 4);
            file.writeInt (28);
            file.writeInt64 ((juce::int64) (4 + 36 + body.getDataSize()));   // all after "RF64" and its size
            file.writeInt64 ((juce::int64) sizeof (samples));
            file.writeInt64 (numFrames);
            file.writeInt (0);
        }
        else
        {
            file.write ("RIFF", 4);
            file.writeInt ((int) (4 + body.getDataSize()));
            file.write ("WAVE", 4);
        }

        file << body.getMemoryBlock();
        return file.getMemoryBlock();
    }
}

// What JUCE's WAV reader gets to see: the refused XML chunks as JUNK, which it skips,
// and the samples and every other chunk untouched, in both RIFF and RF64 files.
TEST (ScreenedWavStream, HidesTheXmlChunksTheGuardRefusesAndNothingElse)
{
    struct Case
    {
        const char* name;
        bool rf64;
        std::vector<Chunk> before, after;
        int hidden;
        bool projectRead;   // the plain iXML's value reached the reader's metadata
    };

    const Case cases[] = {
        { "a plain iXML chunk", false, { { "iXML", plainIxml } }, {}, 0, true },
        { "a self-referring entity in iXML", false, { { "iXML", selfReferringIxml } }, {}, 1, false },
        { "axml nested too deep after the data", false, {}, { { "axml", deepAxml } }, 1, false },
        { "one of each: only the refused one hidden", false, { { "axml", deepAxml }, { "iXML", plainIxml } }, {}, 1, true },
        { "RF64 with refused metadata on both sides of the data", true, { { "iXML", selfReferringIxml } }, { { "axml", deepAxml } }, 2, false },
        { "RF64 with a plain iXML chunk", true, {}, { { "iXML", plainIxml } }, 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bytes = wav (c.rf64, c.before, c.after);
        auto screened = std::make_unique<ScreenedWavStream> (std::make_unique<juce::MemoryInputStream> (bytes, false));
        EXPECT_EQ (screened->getNumHiddenChunks(), c.hidden);
        EXPECT_EQ (screened->getPosition(), 0);

        std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (screened.release(), true));
        ASSERT_NE (reader, nullptr);
        ASSERT_EQ (reader->lengthInSamples, numFrames);
        EXPECT_EQ (reader->metadataValues[juce::WavAudioFormat::aswgProject] == "Varnic", c.projectRead);

        juce::AudioBuffer<float> samples (1, numFrames);
        reader->read (&samples, 0, numFrames, 0, true, false);

        for (int n = 0; n < numFrames; ++n)
            EXPECT_NEAR (samples.getSample (0, n), (float) (n * 1000) / 32768.0f, 1e-6f) << n;
    }
}

// A chunk too long to be metadata is hidden without its text being looked at.
TEST (ScreenedWavStream, HidesOverlongXmlChunks)
{
    auto bytes = wav (false, { { "iXML", plainIxml } }, {});
    constexpr size_t ixml = 12 + 8 + 16;   // after the RIFF header and the format chunk
    ASSERT_EQ (juce::String (static_cast<const char*> (bytes.getData()) + ixml, 4), "iXML");

    const auto claimed = juce::ByteOrder::swapIfBigEndian ((juce::uint32) ScreenedWavStream::maxXmlChunkBytes + 2);
    bytes.copyFrom (&claimed, ixml + 4, 4);
    EXPECT_EQ (ScreenedWavStream (std::make_unique<juce::MemoryInputStream> (bytes, false)).getNumHiddenChunks(), 1);
}
