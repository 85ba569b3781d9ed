#include "AudioFileOpener.h"

#include "AudioOnlyStream.h"
#include "FlacFileDecoder.h"
#include "OggVorbisFileDecoder.h"

std::unique_ptr<juce::AudioFormatReader> AudioFileOpener::open (std::unique_ptr<juce::InputStream> stream, Format format, juce::String& whyNot)
{
    // JUCE's FLAC and Ogg readers trust what the file says of itself; ours do not.
    if (format == Format::flac)
        return FlacFileDecoder::decode (*stream, whyNot);

    if (format == Format::oggVorbis)
        return OggVorbisFileDecoder::decode (*stream, whyNot);

    auto view = AudioOnlyStream::forDecoder (std::move (stream), whyNot);

    if (view == nullptr)
        return nullptr;

    std::unique_ptr<juce::AudioFormat> reading;

    if (format == Format::wav)
        reading = std::make_unique<juce::WavAudioFormat>();
    else
        reading = std::make_unique<juce::AiffAudioFormat>();

    if (auto* reader = reading->createReaderFor (view.get(), false))
    {
        view.release();   // the reader owns it now
        std::unique_ptr<juce::AudioFormatReader> opened (reader);

        // Nothing to play; callers scale the length as a double and convert it back to
        // an int, so it is refused here, for every caller alike. JUCE's AIFF reader
        // takes a frame count with its top bit set as negative.
        if (opened->lengthInSamples <= 0)
        {
            whyNot = opened->lengthInSamples == 0 ? juce::String ("no audio in it")
                                                  : "a length of " + juce::String (opened->lengthInSamples) + " samples, which the decoder misreads";
            return nullptr;
        }

        return opened;
    }

    whyNot = "not an audio file of a readable format, or damaged";
    return nullptr;
}
