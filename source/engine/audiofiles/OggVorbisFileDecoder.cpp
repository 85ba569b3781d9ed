#include "OggVorbisFileDecoder.h"

#include "AudioFileLimits.h"
#include "DecodedAudioReader.h"
#include "engine/SupportedSampleRate.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstring>

namespace
{
    juce::String describe (int error)
    {
        switch (error)
        {
            case OV_EREAD:      return "could not be read to its end";
            case OV_ENOTVORBIS: return "not an audio file: no Ogg Vorbis stream in it";
            case OV_EVERSION:   return "an Ogg Vorbis version not supported";
            case OV_EBADHEADER: return "damaged Ogg Vorbis headers";
            case OV_HOLE:       return "damaged: pages missing or corrupt";
            case OV_EBADLINK:   return "damaged: a stream that cannot be decoded";
            default:            return "damaged Ogg Vorbis file (error " + juce::String (error) + ")";
        }
    }

    juce::String describeLayout (const vorbis_info& stream)
    {
        return juce::String (stream.channels) + (stream.channels == 1 ? " channel" : " channels") + " at "
               + juce::String ((juce::int64) stream.rate) + " Hz";
    }

    juce::String seconds (int samples, long rate)
    {
        return juce::String ((double) samples / (double) rate, 2) + " s";
    }

    /** Follows the pages of the bytes read, as libogg frames them, for a loss that
        libvorbisfile reading straight through passes over: a link of a chained file that
        ends without its last page (lost, or failing its checksum). Reading on, it takes
        the next link's first page for the end of the one before and splices the two. */
    class LinkEnds
    {
    public:
        LinkEnds()    { ogg_sync_init (&sync); }
        ~LinkEnds()   { ogg_sync_clear (&sync); }

        void take (const void* bytes, long numBytes)
        {
            auto* buffer = ogg_sync_buffer (&sync, numBytes);

            if (buffer == nullptr)
            {
                damage = "no memory to follow its pages";
                return;
            }

            std::memcpy (buffer, bytes, (size_t) numBytes);
            ogg_sync_wrote (&sync, numBytes);
            ogg_page page;

            // -1 reports bytes skipped over, then the search goes on.
            for (int found; damage.isEmpty() && (found = ogg_sync_pageout (&sync, &page)) != 0;)
                if (found == 1)
                    follow (page);
        }

        juce::String damage;   // empty while none is seen

    private:
        void follow (ogg_page& page)
        {
            // A link opens with the first page of each of its streams; one after other pages
            // opens the next link, by which time every stream of this one has ended.
            if (ogg_page_bos (&page) != 0)
            {
                if (pastFirstPages && unended != 0)
                    damage = "damaged: the last pages of a chained stream missing or corrupt";

                pastFirstPages = false;
                ++unended;
            }
            else
            {
                pastFirstPages = true;
            }

            if (ogg_page_eos (&page) != 0)
                --unended;
        }

        ogg_sync_state sync;
        int unended = 0;              // streams of this link begun and not yet ended
        bool pastFirstPages = false;  // a page of this link other than a stream's first seen

        JUCE_DECLARE_NON_COPYABLE (LinkEnds)
    };

    /** The file as libvorbisfile reads it. Once decoding, libvorbisfile takes a failed
        read for the end of the file, so the failure is noted here. */
    struct Source
    {
        juce::InputStream& file;
        bool failed = false;
        LinkEnds links;
    };

    size_t readFile (void* destination, size_t size, size_t count, void* source)
    {
        auto& from = *static_cast<Source*> (source);
        const auto got = from.file.read (destination, (int) juce::jmin (size * count, (size_t) std::numeric_limits<int>::max()));

        if (got > 0)
        {
            from.links.take (destination, got);
            return (size_t) got / size;
        }

        from.failed = ! from.file.isExhausted();
        return 0;
    }

    /** libvorbisfile's state, cleared with the object. */
    struct OpenFile
    {
        ~OpenFile()
        {
            if (isOpen)
                ov_clear (&state);
        }

        OggVorbis_File state {};
        bool isOpen = false;
    };
}

std::unique_ptr<juce::AudioFormatReader> OggVorbisFileDecoder::decode (juce::InputStream& file, juce::String& whyNot)
{
    // Read callback alone: libvorbisfile then reads straight through, never seeking or
    // bisecting to find the links of a chained file.
    ov_callbacks callbacks {};
    callbacks.read_func = readFile;

    Source source { file };
    OpenFile vorbis;

    if (const auto error = ov_open_callbacks (&source, &vorbis.state, nullptr, 0, callbacks); error != 0)
    {
        whyNot = source.failed ? describe (OV_EREAD) : describe (error);
        return nullptr;
    }

    vorbis.isOpen = true;
    // Its numbers only: libvorbisfile frees it at the next stream. The header holds 1 to
    // 255 channels, which libvorbis checks itself.
    const auto first = *ov_info (&vorbis.state, -1);

    if (! SupportedSampleRate::contains ((double) first.rate))
    {
        whyNot = "unsupported sample rate " + juce::String ((juce::int64) first.rate) + " Hz";
        return nullptr;
    }

    const auto kept = juce::jmin (first.channels, DecodedAudioReader::keptChannels);
    const auto limit = (juce::int64) (AudioFileLimits::maxLengthSeconds * (double) first.rate);
    constexpr int chunk = 4096;
    juce::AudioBuffer<float> samples (kept, chunk);
    int decoded = 0;
    int stream = 0;   // the stream the samples so far came from
    int holes = 0;    // holes reported since them

    while (decoded <= limit)
    {
        float** pcm = nullptr;
        int nextStream = 0;
        const auto got = ov_read_float (&vorbis.state, &pcm, chunk, &nextStream);

        // Read ahead of the decoding: refused before the samples after the loss play.
        if (source.links.damage.isNotEmpty())
        {
            whyNot = source.links.damage + " at " + seconds (decoded, first.rate);
            return nullptr;
        }

        // The number of the stream begun last, whatever the call returned.
        if (vorbis.state.current_link >= maxStreams)
        {
            whyNot = "more than " + juce::String (maxStreams) + " chained streams";
            return nullptr;
        }

        if (got == 0 && source.failed)
        {
            whyNot = describe (OV_EREAD) + " at " + seconds (decoded, first.rate);
            return nullptr;
        }

        if (got == 0)
            break;

        // Reading without seeking, libvorbisfile reports a hole as each later stream
        // begins (it hands the stream's last header page to the framing twice): a hole
        // is damage only when the next samples show no new stream to account for it.
        if (got == OV_HOLE)
        {
            ++holes;
            continue;
        }

        if (got < 0)
        {
            whyNot = describe ((int) got) + " at " + seconds (decoded, first.rate);
            return nullptr;
        }

        // Decoding on past lost pages would splice the two sides of the loss together:
        // a different signal from the one the file was made to hold.
        if (holes > nextStream - stream)
        {
            whyNot = describe (OV_HOLE) + " at " + seconds (decoded, first.rate);
            return nullptr;
        }

        stream = nextStream;
        holes = 0;

        // The layout of the stream these samples came from.
        const auto& link = *ov_info (&vorbis.state, -1);

        if (link.channels != first.channels || link.rate != first.rate)
        {
            whyNot = "a later stream of " + describeLayout (link) + " after " + describeLayout (first);
            return nullptr;
        }

        if (decoded + (int) got > samples.getNumSamples())
            samples.setSize (kept, juce::jmax (decoded + (int) got, 2 * samples.getNumSamples()), true, false, true);

        for (int c = 0; c < kept; ++c)
            samples.copyFrom (c, decoded, pcm[c], (int) got);

        decoded += (int) got;
    }

    if (decoded == 0)
    {
        whyNot = "no audio in it";
        return nullptr;
    }

    samples.setSize (kept, decoded, true, false, true);
    return std::make_unique<DecodedAudioReader> ("Ogg-Vorbis file", std::move (samples), (double) first.rate, decoded, 32);
}
