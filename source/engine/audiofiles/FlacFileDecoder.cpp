#include "FlacFileDecoder.h"

#include "AudioFileLimits.h"
#include "DecodedAudioReader.h"
#include "engine/SupportedSampleRate.h"

#include <FLAC/stream_decoder.h>

#include <array>
#include <climits>
#include <vector>

namespace
{
    juce::String channelCount (unsigned int channels)
    {
        return juce::String (channels) + (channels == 1 ? " channel" : " channels");
    }

    /** One pass over the file: libFLAC's callbacks land here. */
    class FlacPass
    {
    public:
        explicit FlacPass (juce::InputStream& in) : file (in) {}

        ~FlacPass()
        {
            if (decoder != nullptr)
                FLAC__stream_decoder_delete (decoder);
        }

        std::unique_ptr<juce::AudioFormatReader> run (juce::String& whyNot)
        {
            decoder = FLAC__stream_decoder_new();

            // No seek, tell or length callbacks: libFLAC reads the file once, front to back.
            if (decoder == nullptr
                || FLAC__stream_decoder_init_stream (decoder, read, nullptr, nullptr, nullptr, eof, write, metadata, error, this)
                       != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            {
                whyNot = "the FLAC decoder could not start";
                return nullptr;
            }

            // Each step reads a metadata block or a frame, or ends the stream; the states
            // before END_OF_STREAM are those that read on.
            while (refusal.isEmpty() && ! heldEnough && ! heldAll && FLAC__stream_decoder_get_state (decoder) < FLAC__STREAM_DECODER_END_OF_STREAM)
            {
                stepStart = decoded;
                framesThisStep = 0;

                if (! FLAC__stream_decoder_process_single (decoder))
                    break;
            }

            // libFLAC also stops "out of memory" on some malformed metadata.
            const auto state = FLAC__stream_decoder_get_state (decoder);

            if (refusal.isEmpty() && ! heldEnough && ! heldAll && state != FLAC__STREAM_DECODER_END_OF_STREAM)
                refusal = "damaged, or no memory to decode it (" + juce::String (FLAC__StreamDecoderStateString[state]) + ")";

            if (refusal.isEmpty() && ! hasStreamInfo)
                refusal = "not a FLAC stream";

            if (refusal.isEmpty() && decoded == 0)
                refusal = "no audio in it";

            if (refusal.isEmpty() && ! heldEnough && streamInfo.total_samples != 0 && decoded != streamInfo.total_samples)
                refusal = "damaged or cut short: it holds " + juce::String (decoded) + " samples of the "
                          + juce::String (streamInfo.total_samples) + " its header announces";

            if (refusal.isNotEmpty())
            {
                whyNot = refusal;
                return nullptr;
            }

            const auto kept = (int) juce::jmin (streamInfo.channels, (unsigned int) DecodedAudioReader::keptChannels);
            juce::AudioBuffer<float> samples (kept, (int) decoded);

            for (int c = 0; c < kept; ++c)
                std::copy (held[(size_t) c].begin(), held[(size_t) c].end(), samples.getWritePointer (c));

            // Stopped at the loader's limit: the length says "longer", the callers refuse it.
            return std::make_unique<DecodedAudioReader> ("FLAC file", std::move (samples), (double) streamInfo.sample_rate,
                                                         (juce::int64) decoded, streamInfo.bits_per_sample);
        }

    private:
        static FLAC__StreamDecoderReadStatus read (const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* self)
        {
            auto& pass = *static_cast<FlacPass*> (self);

            // libFLAC hunts past a bad frame for the next good one, decoding every frame that
            // fails its checksum on the way (tiny frames of huge blocks: minutes of work), and
            // its errors cannot stop it: the next read does.
            if (pass.refusal.isNotEmpty())
            {
                *bytes = 0;
                return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
            }

            const auto got = pass.file.read (buffer, (int) juce::jmin (*bytes, (size_t) INT_MAX));

            // A file that shrank while read gives 0 without saying it is exhausted: the end all the same.
            if (got <= 0)
            {
                pass.ended = true;
                *bytes = 0;
                return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
            }

            *bytes = (size_t) got;
            return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
        }

        static FLAC__bool eof (const FLAC__StreamDecoder*, void* self)
        {
            auto& pass = *static_cast<FlacPass*> (self);
            return pass.ended || pass.file.isExhausted();
        }

        static void metadata (const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* self)
        {
            auto& pass = *static_cast<FlacPass*> (self);

            if (block->type != FLAC__METADATA_TYPE_STREAMINFO)
                return;

            pass.hasStreamInfo = true;
            pass.streamInfo = block->data.stream_info;

            // libFLAC's STREAMINFO fields hold 1 to 8 channels, all of which it and the engine take.
            if (pass.streamInfo.bits_per_sample < FLAC__MIN_BITS_PER_SAMPLE || pass.streamInfo.bits_per_sample > FLAC__MAX_BITS_PER_SAMPLE)
                pass.refuse ("unsupported bit depth " + juce::String (pass.streamInfo.bits_per_sample));
            else if (! SupportedSampleRate::contains ((double) pass.streamInfo.sample_rate))
                pass.refuse ("unsupported sample rate " + juce::String (pass.streamInfo.sample_rate) + " Hz");
        }

        static FLAC__StreamDecoderWriteStatus write (const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                     const FLAC__int32* const buffer[], void* self)
        {
            auto& pass = *static_cast<FlacPass*> (self);
            return pass.take (frame->header, buffer) ? FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE
                                                     : FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }

        // Every error is a refusal. A frame with a bad checksum comes as silence; a bad header,
        // lost sync (also where the file ends inside a frame), a frame libFLAC cannot parse or
        // a bad metadata block drops bytes that held audio or should have: playing on would
        // splice or pad what the file holds.
        static void error (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void* self)
        {
            auto& pass = *static_cast<FlacPass*> (self);

            if (! pass.hasStreamInfo)
                pass.refuse ("not a FLAC stream");
            else if (status == FLAC__STREAM_DECODER_ERROR_STATUS_FRAME_CRC_MISMATCH)
                pass.refuse ("damaged: a frame's checksum does not match");
            else if (status == FLAC__STREAM_DECODER_ERROR_STATUS_UNPARSEABLE_STREAM)
                pass.refuse ("damaged, or made by a FLAC encoder newer than this decoder");
            else
                pass.refuse ("damaged or cut short: bytes that are not a whole frame or metadata block");
        }

        void refuse (const juce::String& reason)
        {
            if (refusal.isEmpty())
                refusal = reason;
        }

        /** Keeps a frame's first channels; false when it refuses it. */
        bool take (const FLAC__FrameHeader& header, const FLAC__int32* const buffer[])
        {
            if (! hasStreamInfo)
            {
                refuse ("not a FLAC stream: audio before its STREAMINFO");
                return false;
            }

            if (header.channels != streamInfo.channels)
            {
                refuse ("damaged: a frame of " + channelCount (header.channels) + " in a stream of " + channelCount (streamInfo.channels));
                return false;
            }

            if (header.sample_rate != streamInfo.sample_rate)
            {
                refuse ("damaged: a frame at " + juce::String (header.sample_rate) + " Hz in a stream at "
                        + juce::String (streamInfo.sample_rate) + " Hz");
                return false;
            }

            // libFLAC fills a gap in the frame numbers with silent frames, handed over in the
            // same step as the frame after the gap.
            if (++framesThisStep > 1 || header.number.sample_number != decoded)
            {
                refuse ("damaged: frames missing or out of order at sample " + juce::String (stepStart));
                return false;
            }

            // As JUCE's FLAC reader and AudioFormatReader::read convert, with the frame's own bits.
            const auto shift = 32 - header.bits_per_sample;
            constexpr auto scale = 1.0f / (float) 0x7fffffff;
            const auto kept = (int) juce::jmin (header.channels, (unsigned int) DecodedAudioReader::keptChannels);

            for (int c = 0; c < kept; ++c)
            {
                auto& channel = held[(size_t) c];

                for (unsigned int n = 0; n < header.blocksize; ++n)
                    channel.push_back ((float) (int) ((juce::uint32) buffer[c][n] << shift) * scale);
            }

            decoded += header.blocksize;
            heldEnough = (double) decoded > AudioFileLimits::maxLengthSeconds * streamInfo.sample_rate;
            heldAll = streamInfo.total_samples != 0 && decoded >= streamInfo.total_samples;
            return true;
        }

        juce::InputStream& file;
        FLAC__StreamDecoder* decoder = nullptr;

        bool ended = false;                     // a read gave nothing: no more is asked for
        bool hasStreamInfo = false;
        FLAC__StreamMetadata_StreamInfo streamInfo {};
        juce::String refusal;                   // the first reason to refuse the file

        std::array<std::vector<float>, DecodedAudioReader::keptChannels> held;
        FLAC__uint64 decoded = 0;               // samples per channel taken so far
        FLAC__uint64 stepStart = 0;             // decoded when the current step began
        int framesThisStep = 0;                 // one frame is read per step
        bool heldEnough = false;                // more than the loader plays: stop
        bool heldAll = false;                   // all STREAMINFO announces: stop, before any tag appended
    };
}

std::unique_ptr<juce::AudioFormatReader> FlacFileDecoder::decode (juce::InputStream& file, juce::String& whyNot)
{
    return FlacPass (file).run (whyNot);
}
