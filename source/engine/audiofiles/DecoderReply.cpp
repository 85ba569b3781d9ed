/*
 * Writes and reads the reply that the decoder program sends to the plug-in for each file.
 * writeRefusal and writeAudio produce the byte layout on the decoder's side. read rebuilds a
 * DecoderReply on the plug-in's side, bounding each field before it is used. Any deviation from
 * the layout comes back through malformed as a refusal with brokeTheProtocol set, so callers can
 * tell a broken pipe from a refused file. carriesSamples is called by both ends, so the writer and
 * reader agree on whether samples follow.
 */
#include "DecoderReply.h"

#include "AudioFileLimits.h"
#include "DecodedAudioReader.h"
#include "engine/ControlCharacters.h"
#include "engine/SupportedSampleRate.h"

namespace
{
    constexpr char magic[4] = { 'V', 'D', 'R', '1' };
    constexpr juce::uint8 refusedKind = 0;
    constexpr juce::uint8 audioKind = 1;

    // The longest file any format could make the decoder describe: one frame a byte.
    constexpr juce::int64 maxLengthInSamples = AudioFileLimits::maxFileBytes * 8;

    // This builds a refusal flagged as a protocol breach, unlike a refusal the decoder itself
    // sent.
    DecoderReply malformed (const juce::String& what)
    {
        DecoderReply reply;
        reply.refusal = "the decoder's reply is malformed (" + what + ")";
        reply.brokeTheProtocol = true;
        return reply;
    }

    // This loops because a stream may return fewer bytes than asked. Each request is capped at
    // 2^30 so it fits in an int. If read returns 0 or less, this reports false, so a cut-short
    // reply reads as malformed.
    bool readExactly (juce::InputStream& in, void* destination, size_t numBytes)
    {
        auto* bytes = static_cast<char*> (destination);

        while (numBytes > 0)
        {
            const auto chunk = (int) juce::jmin (numBytes, (size_t) (1 << 30));
            const auto got = in.read (bytes, chunk);

            if (got <= 0)
                return false;

            bytes += got;
            numBytes -= (size_t) got;
        }

        return true;
    }

    // Both ends are built together for one machine: numbers travel in its own order.
    template <typename Number>
    bool readNumber (juce::InputStream& in, Number& value)
    {
        return readExactly (in, &value, sizeof (value));
    }

    template <typename Number>
    bool writeNumber (juce::OutputStream& out, Number value)
    {
        return out.write (&value, sizeof (value));
    }
}

bool DecoderReply::carriesSamples() const noexcept
{
    // The length is compared in doubles with seconds multiplied by the rate, which is the same
    // test the decoders use to stop.
    return refusal.isEmpty() && SupportedSampleRate::contains (sampleRate) && channels > 0 && lengthInSamples > 0
        && (double) lengthInSamples <= AudioFileLimits::maxLengthSeconds * sampleRate;
}

int DecoderReply::keptChannels() const noexcept
{
    // For example, a 6-channel file keeps 2 and a mono file keeps 1.
    return (int) juce::jmin (channels, (juce::uint32) DecodedAudioReader::keptChannels);
}

bool DecoderReply::writeRefusal (juce::OutputStream& out, const juce::String& reason)
{
    auto text = reason;

    // This drops whole characters from the end, so a multi-byte character is never split and
    // read() accepts the length.
    while (text.getNumBytesAsUTF8() > (size_t) maxReasonBytes)
        text = text.dropLastCharacters (1);

    const auto length = (juce::uint32) text.getNumBytesAsUTF8();

    return out.write (magic, sizeof (magic))
        && writeNumber (out, refusedKind)
        && writeNumber (out, length)
        && out.write (text.toRawUTF8(), length);
}

bool DecoderReply::writeAudio (juce::OutputStream& out, double sampleRate, juce::uint32 channels, juce::int64 lengthInSamples,
                               const juce::AudioBuffer<float>* samples)
{
    if (! (out.write (magic, sizeof (magic))
           && writeNumber (out, audioKind)
           && writeNumber (out, sampleRate)
           && writeNumber (out, channels)
           && writeNumber (out, lengthInSamples)
           && writeNumber (out, (juce::uint8) (samples != nullptr ? 1 : 0))))
        return false;

    // read() refuses a reply whose flag disagrees with samplesAsked && carriesSamples(). The
    // caller must therefore pass samples exactly then, with keptChannels() channels of
    // lengthInSamples samples each.
    if (samples == nullptr)
        return true;

    for (int c = 0; c < samples->getNumChannels(); ++c)
        if (! out.write (samples->getReadPointer (c), sizeof (float) * (size_t) samples->getNumSamples()))
            return false;

    return true;
}

DecoderReply DecoderReply::read (juce::InputStream& in, bool samplesAsked)
{
    char start[sizeof (magic)];
    juce::uint8 kind = 0;

    if (! readExactly (in, start, sizeof (start)) || std::memcmp (start, magic, sizeof (magic)) != 0)
        return malformed ("no reply");

    // Only kinds 0 and 1 are accepted.
    if (! readNumber (in, kind) || kind > audioKind)
        return malformed ("no kind of reply");

    DecoderReply reply;

    if (kind == refusedKind)
    {
        juce::uint32 length = 0;

        // The length is checked before reading into the fixed stack buffer below, so it can never
        // overrun it.
        if (! readNumber (in, length) || length > (juce::uint32) maxReasonBytes)
            return malformed ("a reason longer than " + juce::String (maxReasonBytes) + " bytes");

        char text[maxReasonBytes];

        if (! readExactly (in, text, length) || ! juce::CharPointer_UTF8::isValidString (text, (int) length))
            return malformed ("a reason cut short or not text");

        reply.refusal = juce::String::fromUTF8 (text, (int) length);

        // It ends up in the log line of the file.
        if (ControlCharacters::anyIn (reply.refusal))
            return malformed ("a reason holding control characters");

        if (reply.refusal.isEmpty())
            reply.refusal = "refused without a reason";
    }
    else
    {
        juce::uint8 samplesFollow = 0;

        if (! (readNumber (in, reply.sampleRate) && readNumber (in, reply.channels) && readNumber (in, reply.lengthInSamples)
               && readNumber (in, samplesFollow)))
            return malformed ("a description cut short");

        if (! SupportedSampleRate::contains (reply.sampleRate))
            return malformed ("a rate of " + juce::String (reply.sampleRate) + " Hz");

        if (reply.channels == 0 || reply.channels > maxChannels)
            return malformed (juce::String (reply.channels) + " channels");

        if (reply.lengthInSamples <= 0 || reply.lengthInSamples > maxLengthInSamples)
            return malformed ("a length of " + juce::String (reply.lengthInSamples) + " samples");

        // For example, if samples were asked for but the length exceeds the playable seconds,
        // carriesSamples() is false. In that case a reply flagged as carrying samples is refused.
        if ((samplesFollow != 0) != (samplesAsked && reply.carriesSamples()))
            return malformed (samplesFollow != 0 ? "samples not asked for" : "no samples");

        if (samplesFollow != 0)
        {
            // Bounded by the checks above: at most the longest file at the highest rate.
            reply.samples.setSize (reply.keptChannels(), (int) reply.lengthInSamples);

            for (int c = 0; c < reply.samples.getNumChannels(); ++c)
                if (! readExactly (in, reply.samples.getWritePointer (c), sizeof (float) * (size_t) reply.lengthInSamples))
                    return malformed ("samples cut short");
        }
    }

    char extra = 0;

    // The reply must be the whole stream, so any further byte makes it malformed.
    if (in.read (&extra, 1) != 0)
        return malformed ("bytes after its end");

    return reply;
}
