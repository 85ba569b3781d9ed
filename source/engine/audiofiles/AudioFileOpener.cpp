#include "AudioFileOpener.h"

#include "AudioFileLimits.h"
#include "AudioOnlyStream.h"
#include "FlacFileDecoder.h"
#include "OggVorbisFileDecoder.h"
#include "engine/SupportedSampleRate.h"
#include "platform/RegularFileInputStream.h"

#include <mutex>

namespace
{
    std::mutex streamSourceLock;
    AudioFileOpener::StreamSource processStreamSource;   // guarded by streamSourceLock; null for the default
}

std::unique_ptr<juce::InputStream> AudioFileOpener::openRegularFile (const juce::File& file, juce::String& whyNot)
{
    auto stream = std::make_unique<RegularFileInputStream> (file);
    whyNot = stream->getRefusal();
    return whyNot.isEmpty() ? std::move (stream) : nullptr;
}

void AudioFileOpener::setStreamSource (StreamSource source)
{
    const std::lock_guard<std::mutex> lock (streamSourceLock);
    processStreamSource = std::move (source);
}

AudioFileOpener::AudioFileOpener()
{
    {
        const std::lock_guard<std::mutex> lock (streamSourceLock);
        openStream = processStreamSource;
    }

    if (openStream == nullptr)
        openStream = openRegularFile;

    formats.registerFormat (new juce::WavAudioFormat(), false);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
}

std::unique_ptr<juce::AudioFormatReader> AudioFileOpener::open (const juce::File& file, juce::String& whyNot)
{
    auto stream = openStream (file, whyNot);

    if (stream == nullptr)
        return nullptr;

    if (stream->getTotalLength() > AudioFileLimits::maxFileBytes)
    {
        whyNot = "larger than " + juce::String (AudioFileLimits::maxFileBytes / 1000000) + " MB, more than " + juce::String ((int) AudioFileLimits::maxLengthSeconds) + " s of audio needs ("
                 + juce::String (stream->getTotalLength() / 1000000) + " MB)";
        return nullptr;
    }

    // JUCE's FLAC and Ogg readers trust what the file says of itself; ours do not.
    if (file.hasFileExtension ("flac"))
        return FlacFileDecoder::decode (*stream, whyNot);

    if (file.hasFileExtension ("ogg"))
        return OggVorbisFileDecoder::decode (*stream, whyNot);

    auto view = AudioOnlyStream::forDecoder (std::move (stream), whyNot);

    if (view == nullptr)
        return nullptr;

    // As juce::AudioFormatManager does with a file: the formats its extension names.
    for (auto* format : formats)
    {
        if (! format->canHandleFile (file))
            continue;

        if (auto* reader = format->createReaderFor (view.get(), false))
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

        view->setPosition (0);
    }

    whyNot = "not an audio file of a readable format, or damaged";
    return nullptr;
}
