/*
 * Gives two ways to get a reader for a file. inProcess opens the file as a regular stream, takes
 * its format from the file, optionally wraps the stream and hands it to AudioFileOpener. inChild
 * has SandboxedDecoder decode samples and wraps the reply in an in-memory DecodedAudioReader.
 */
#include "DecodeFile.h"

#include "engine/audiofiles/AudioFileOpener.h"
#include "engine/audiofiles/DecodedAudioReader.h"
#include "engine/audiofiles/SandboxedDecoder.h"

std::unique_ptr<juce::AudioFormatReader> DecodeFile::inProcess (const juce::File& file, juce::String& whyNot, const Wrap& wrap)
{
    std::unique_ptr<juce::InputStream> stream = SandboxedDecoder::openRegularFile (file, whyNot);

    // whyNot is left as openRegularFile set it.
    if (stream == nullptr)
        return nullptr;

    const auto format = AudioFileFormats::formatOf (file);

    if (! format.has_value())
    {
        whyNot = "not an audio file of a readable format, or damaged";
        return nullptr;
    }

    // A null wrap passes the stream on unchanged.
    return AudioFileOpener::open (wrap != nullptr ? wrap (std::move (stream)) : std::move (stream), *format, whyNot);
}

std::unique_ptr<juce::AudioFormatReader> DecodeFile::inChild (const juce::File& file, juce::String& whyNot)
{
    bool stopped = false;
    auto reply = SandboxedDecoder::decode (file, SandboxedDecoder::Request::samples, nullptr, stopped);

    // A non-empty refusal is the only failure that is checked here.
    if (reply.refusal.isNotEmpty())
    {
        whyNot = reply.refusal;
        return nullptr;
    }

    // A reply with no samples still gets its kept channel count, at zero length, so the reader
    // reports channels alongside lengthInSamples.
    if (reply.samples.getNumChannels() == 0)
        reply.samples.setSize (reply.keptChannels(), 0);

    return std::make_unique<DecodedAudioReader> ("decoded", std::move (reply.samples), reply.sampleRate, reply.lengthInSamples, 32);
}
