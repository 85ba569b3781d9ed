#include "DecodableFormat.h"

#include "engine/SupportedSampleRate.h"

#include <cmath>
#include <cstring>

namespace
{
    enum class Container { wav, aiff };

    /** An encoding a reader decodes: for WAV its sub-format (a plain format tag t stands for
        the sub-format t-0000-0010-8000-00aa00389b71), for AIFF its compression type. */
    struct Encoding
    {
        Container container;
        const char* code;
        const char* name;
        int narrowestBits, widestBits;   // in whole bytes
    };

    // What JUCE 7.0.5's WavAudioFormatReader and AiffAudioFormatReader decode. Their
    // copySampleData converts 8, 16, 24 and 32-bit integers and 32-bit floats only: a
    // float of another width goes through an integer conversion and plays as noise. Every
    // other code they refuse, or, for WAV's Ogg Vorbis tags, hand to another reader.
    // They take the rest of the format as it is written, so every encoding also needs:
    // 1 to maxChannels channels; in WAV a block align of channels * bits / 8 (the reader
    // assumes it) and, when extensible, a chunk of 40 bytes or more (its channel mask the
    // view clears, see AudioOnlyStream); a rate the engine plays, which in AIFF must be
    // from 2 Hz (the reader takes exponents 1 to 29 and drops a fraction).
    // The WAV byte rate is not checked: the reader ignores it at these depths, and real
    // files with a wrong one play.
    constexpr Encoding decodable[] = {
        { Container::wav,  "00000001-0000-0010-8000-00aa00389b71", "PCM",            8, 32 },
        { Container::wav,  "00000003-0000-0010-8000-00aa00389b71", "IEEE float",    32, 32 },
        { Container::wav,  "00000001-0721-11d3-8644-c8c1ca000000", "ambisonic PCM",  8, 32 },   // extensible only
        { Container::aiff, "NONE", "big-endian PCM",     8, 32 },   // also a COMM chunk of 18 bytes, which names none
        { Container::aiff, "twos", "big-endian PCM",     8, 32 },
        { Container::aiff, "sowt", "little-endian PCM",  8, 32 },
        { Container::aiff, "fl32", "float",             32, 32 },
        { Container::aiff, "FL32", "float",             32, 32 },
    };

    constexpr int widestBits()
    {
        int widest = 0;

        for (const auto& encoding : decodable)
            widest = juce::jmax (widest, encoding.widestBits);

        return widest;
    }

    // With every frame taken no wider than the readers' buffer, they never take 0 frames a pass.
    static_assert (DecodableFormat::maxChannels * widestBits() / 8 <= DecodableFormat::readerBufferBytes);

    /** The encoding of this code as the file holds it, byte for byte. */
    const Encoding* find (Container container, const char* code, size_t length)
    {
        for (const auto& encoding : decodable)
            if (encoding.container == container && std::strlen (encoding.code) == length && std::memcmp (encoding.code, code, length) == 0)
                return &encoding;

        return nullptr;
    }

    juce::String hex (juce::uint32 value, int digits)
    {
        return juce::String::toHexString ((juce::int64) value).paddedLeft ('0', digits);
    }

    /** A WAV sub-format as a GUID is written: data1-data2-data3-data4. */
    juce::String subFormatAt (const juce::uint8* bytes)
    {
        juce::String text = hex (juce::ByteOrder::littleEndianInt (bytes), 8) + "-" + hex (juce::ByteOrder::littleEndianShort (bytes + 4), 4)
                          + "-" + hex (juce::ByteOrder::littleEndianShort (bytes + 6), 4) + "-";

        for (int i = 8; i < 16; ++i)
            text << (i == 10 ? "-" : "") << hex (bytes[i], 2);

        return text;
    }

    /** A four-character code, quoted when it is text and in hexadecimal when it is not. */
    juce::String describeType (const juce::uint8* bytes)
    {
        for (int i = 0; i < 4; ++i)
            if (bytes[i] < 0x20 || bytes[i] > 0x7e)
                return "0x" + hex (juce::ByteOrder::bigEndianInt (bytes), 8);

        return "'" + juce::String (reinterpret_cast<const char*> (bytes), 4) + "'";
    }

    juce::String rateText (double rate)
    {
        const bool whole = rate == std::floor (rate) && std::abs (rate) < 1.0e18;
        return (whole ? juce::String ((juce::int64) rate) : juce::String (rate)) + " Hz";
    }

    /** The checks both formats share, on the values as the file holds them. */
    juce::String whyNotFrames (const Encoding& encoding, int channels, int bits)
    {
        if (channels < 1 || channels > DecodableFormat::maxChannels)
            return juce::String (channels) + " channels: the decoder reads from 1 to " + juce::String (DecodableFormat::maxChannels);

        if (bits % 8 != 0 || bits < encoding.narrowestBits || bits > encoding.widestBits)
            return juce::String (bits) + "-bit " + encoding.name + " samples, which the decoder does not read";

        return {};
    }
}

juce::String DecodableFormat::whyNotWav (const juce::MemoryBlock& format)
{
    const auto* bytes = static_cast<const juce::uint8*> (format.getData());
    const auto tag = juce::ByteOrder::littleEndianShort (bytes);
    const auto channels = (int) juce::ByteOrder::littleEndianShort (bytes + 2);
    const auto rate = juce::ByteOrder::littleEndianInt (bytes + 4);
    const auto blockAlign = (int) juce::ByteOrder::littleEndianShort (bytes + 12);
    const auto bits = (int) juce::ByteOrder::littleEndianShort (bytes + 14);
    const Encoding* encoding = nullptr;

    if (tag == 0xfffe)
    {
        if (format.getSize() < 40)
            return "an extensible format chunk of " + juce::String (format.getSize()) + " bytes, too short for its sub-format";

        const auto subFormat = subFormatAt (bytes + 24);

        if ((encoding = find (Container::wav, subFormat.toRawUTF8(), 36)) == nullptr)
            return "sub-format " + subFormat + ", which the decoder does not read";
    }
    else if ((encoding = find (Container::wav, (hex (tag, 8) + "-0000-0010-8000-00aa00389b71").toRawUTF8(), 36)) == nullptr)
    {
        return "format tag 0x" + hex (tag, 4) + ", which the decoder does not read";
    }

    if (auto why = whyNotFrames (*encoding, channels, bits); why.isNotEmpty())
        return why;

    // The reader takes a frame to be this long whatever the block align says.
    if (blockAlign != channels * bits / 8)
        return "a block align of " + juce::String (blockAlign) + " bytes for frames of " + juce::String (channels * bits / 8);

    if (! SupportedSampleRate::contains ((double) rate))
        return "unsupported sample rate of " + rateText ((double) rate);

    return {};
}

juce::String DecodableFormat::whyNotAiff (const juce::MemoryBlock& format)
{
    const auto* bytes = static_cast<const juce::uint8*> (format.getData());
    const auto channels = (int) juce::ByteOrder::bigEndianShort (bytes);
    const auto bits = (int) juce::ByteOrder::bigEndianShort (bytes + 6);
    const auto* rateBytes = bytes + 8;   // an 80-bit extended float
    const Encoding* encoding = find (Container::aiff, "NONE", 4);

    if (format.getSize() > 18)
    {
        if (format.getSize() < 22)
            return "a COMM chunk of " + juce::String (format.getSize()) + " bytes, too short for its compression type";

        if ((encoding = find (Container::aiff, reinterpret_cast<const char*> (bytes + 18), 4)) == nullptr)
            return "compression type " + describeType (bytes + 18) + ", which the decoder does not read";
    }

    if (auto why = whyNotFrames (*encoding, channels, bits); why.isNotEmpty())
        return why;

    const auto signAndExponent = juce::ByteOrder::bigEndianShort (rateBytes);
    const auto exponent = signAndExponent & 0x7fff;
    const auto mantissa = juce::ByteOrder::bigEndianInt64 (rateBytes + 2);

    if (exponent == 0x7fff)
        return (mantissa << 1) == 0 ? "an infinite sample rate" : "a sample rate that is not a number";

    const auto rate = std::ldexp ((double) mantissa, exponent - 16383 - 63) * ((signAndExponent & 0x8000) != 0 ? -1.0 : 1.0);

    if (! SupportedSampleRate::contains (rate))
        return "unsupported sample rate of " + rateText (rate);

    // The reader takes exponents from 1 to 29. It drops a fraction, as of the classic
    // 22254.545 Hz, which keeps such files playing a hundredth of a percent slow.
    constexpr int lowest = 16383 + 1, highest = 16383 + 29;

    if (exponent < lowest || exponent > highest)
        return "a sample rate of " + rateText (rate) + ", which the decoder misreads";

    return {};
}
