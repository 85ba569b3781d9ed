/*
 * Builds small hostile Ogg Vorbis streams with HostileVorbisFiles and opens them directly with
 * libvorbisfile over a MemoryInputStream, through callbacks that only read. Each stream is then
 * decoded to its end, counting frames and non-zero samples. The tests check that the codebook,
 * comment and channel builders, at small sizes, give the layout they declare and decode to
 * silence. They also check that the builders' default sizes, which are not decoded here, stay
 * small in bytes.
 */
#include "support/HostileVorbisFiles.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <memory>

// Only sizes that do no harm are decoded here: the harmful ones are for a child process.

namespace
{
    using VorbisFile = std::unique_ptr<OggVorbis_File, void (*) (OggVorbis_File*)>;

    // Returns whole elements read, not bytes: the stream's byte count is divided by size, so with
    // size 1 and count 4096 a 100-byte remainder gives 100.
    size_t readFrom (void* destination, size_t size, size_t count, void* source)
    {
        return (size_t) static_cast<juce::MemoryInputStream*> (source)->read (destination, (int) (size * count)) / size;
    }

    /** The bytes opened as the decoding child opens a file: read in order, never sought.
        Null when libvorbisfile refuses them. */
    VorbisFile openReadOnly (juce::MemoryInputStream& bytes)
    {
        // The struct is value-initialised, so it starts zeroed, and the deleter clears
        // libvorbisfile's state before freeing the struct itself.
        VorbisFile file (new OggVorbis_File {}, [] (OggVorbis_File* f)
        {
            ov_clear (f);
            delete f;
        });

        // With no seek, tell or close callback, libvorbisfile treats the source as unseekable and
        // never closes it, so the caller keeps ownership of the stream.
        const ov_callbacks readOnly { readFrom, nullptr, nullptr, nullptr };

        if (ov_open_callbacks (&bytes, file.get(), nullptr, 0, readOnly) != 0)
            delete file.release();   // libvorbisfile has cleared it already

        return file;
    }

    struct Decoded
    {
        juce::int64 frames = 0;
        juce::int64 samplesNotZero = 0;   // NaN included
        long error = 0;                   // what ov_read_float returned, if it failed
    };

    // Reads until ov_read_float returns 0 at the end of the stream, or a negative error, which is
    // kept; error stays 0 only on a clean end. Channels are taken once from the current link, so
    // this suits single-link files.
    Decoded decodeAll (OggVorbis_File& file)
    {
        const auto channels = ov_info (&file, -1)->channels;
        Decoded decoded;

        for (;;)
        {
            float** samples = nullptr;
            int section = 0;
            // Asks for at most 4096 frames per call; the section index is written but not used.
            const auto got = ov_read_float (&file, &samples, 4096, &section);

            if (got <= 0)
            {
                decoded.error = got;
                return decoded;
            }

            for (int c = 0; c < channels; ++c)
                for (long n = 0; n < got; ++n)
                    decoded.samplesNotZero += samples[c][n] != 0.0f ? 1 : 0;

            // Frames are counted per channel, so a mono and an eight-channel file of the same
            // length give the same count.
            decoded.frames += got;
        }
    }
}

TEST (HostileVorbisFiles, AThousandEntryCodebookDecodesToSilence)
{
    // The stream keeps its own copy of the built bytes, so the temporary block may go. It is
    // declared before the file, so it is destroyed after it, since the callbacks read through its
    // address until ov_clear.
    juce::MemoryInputStream bytes (HostileVorbisFiles::codebookOfEntries (1000), true);
    const auto file = openReadOnly (bytes);
    ASSERT_NE (file, nullptr);
    EXPECT_EQ (ov_info (file.get(), -1)->channels, 1);

    const auto decoded = decodeAll (*file);
    EXPECT_EQ (decoded.error, 0);
    EXPECT_EQ (decoded.frames, 256);
    EXPECT_EQ (decoded.samplesNotZero, 0);
}

TEST (HostileVorbisFiles, AHundredCommentsOpenAsAHundredEmptyComments)
{
    juce::MemoryInputStream bytes (HostileVorbisFiles::commentHeaderBomb (100), true);
    const auto file = openReadOnly (bytes);
    ASSERT_NE (file, nullptr);

    const auto* comments = ov_comment (file.get(), -1);
    ASSERT_EQ (comments->comments, 100);

    for (int i = 0; i < comments->comments; ++i)
        EXPECT_EQ (comments->comment_lengths[i], 0) << i;

    const auto decoded = decodeAll (*file);
    EXPECT_EQ (decoded.error, 0);
    EXPECT_EQ (decoded.frames, 256);
}

TEST (HostileVorbisFiles, FewChannelsOfSilenceDecodeAsDeclared)
{
    juce::MemoryInputStream bytes (HostileVorbisFiles::manyChannelsOfSilence (8, 8000, 8, 3), true);
    const auto file = openReadOnly (bytes);
    ASSERT_NE (file, nullptr);
    EXPECT_EQ (ov_info (file.get(), -1)->channels, 8);
    EXPECT_EQ (ov_info (file.get(), -1)->rate, 8000);

    // Three packets of 256-sample blocks: the second and third complete 128 frames each.
    const auto decoded = decodeAll (*file);
    EXPECT_EQ (decoded.error, 0);
    EXPECT_EQ (decoded.frames, 256);
    EXPECT_EQ (decoded.samplesNotZero, 0);
}

TEST (HostileVorbisFiles, HarmfulSizesTakeFewBytes)
{
    // Made only, never decoded here.
    EXPECT_LT (HostileVorbisFiles::codebookOfEntries().getSize(), 200u);
    EXPECT_LT (HostileVorbisFiles::manyChannelsOfSilence().getSize(), 10240u);
}
