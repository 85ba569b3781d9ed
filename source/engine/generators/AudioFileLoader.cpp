#include "AudioFileLoader.h"

#include "engine/ControlCharacters.h"
#include "engine/audiofiles/AudioFileLimits.h"
#include "engine/audiofiles/DecodedAudioReader.h"
#include "engine/audiofiles/SandboxedDecoder.h"
#include "platform/DetachedThread.h"
#include "platform/ModuleLifetime.h"

#include <cstring>

namespace
{
    template <size_t capacity>
    juce::String pathOf (const char (&path)[capacity])
    {
        return juce::String::fromUTF8 (path, (int) strnlen (path, capacity));
    }

    // A file's name may hold a line break or a terminal's command; its log line stays one
    // line of the plug-in's.
    void logRefusal (const juce::String& path, const juce::String& reason)
    {
        juce::Logger::writeToLog ("SignalGenerator cannot play \"" + ControlCharacters::escaped (path) + "\": " + reason);
    }
}

AudioFileLoader::Slots::~Slots()
{
    delete delivered.exchange (nullptr);
    delete retired.exchange (nullptr);
}

AudioFileLoader::AudioFileLoader()
{
    loaderThread->addTimeSliceClient (this);
}

AudioFileLoader::~AudioFileLoader()
{
    // Waits at most for a poll, which never blocks, not for a decode.
    loaderThread->removeTimeSliceClient (this);

    {
        // Also ends the decodes' children.
        const std::lock_guard<std::mutex> lock (slots->deliveryLock);
        slots->loaderGone.store (true, std::memory_order_release);
    }

    // A decode still running (perhaps stuck in a system call) returns into this code
    // whenever it comes back, even after the host has let the module go.
    if (slots.use_count() > 1)
        ModuleLifetime::keepLoaded();
}

//==============================================================================
void AudioFileLoader::setSampleRate (double newSampleRate)
{
    if (newSampleRate == wanted.sampleRate)
        return;

    wanted.sampleRate = newSampleRate;

    if (wanted.path[0] != 0)
    {
        ++wanted.serial;
        wantedIsSent = false;
        trySendRequest();
    }
}

void AudioFileLoader::requestFile (const char* utf8Path) noexcept
{
    const auto length = strnlen (utf8Path, sizeof (wanted.path) - 1);
    std::memcpy (wanted.path, utf8Path, length);
    std::fill (wanted.path + length, std::end (wanted.path), 0);

    ++wanted.serial;
    wantedIsSent = false;
    trySendRequest();
}

bool AudioFileLoader::isWanted (const char* utf8Path) const noexcept
{
    return strncmp (wanted.path, utf8Path, sizeof (wanted.path)) == 0;
}

void AudioFileLoader::trySendRequest() noexcept
{
    // A request the loader has not yet taken waits here, and goes with a later block.
    if (wantedIsSent || slots->requestSlotFull.load (std::memory_order_acquire))
        return;

    slots->requestSlot = wanted;
    slots->requestSlotFull.store (true, std::memory_order_release);
    wantedIsSent = true;
}

const AudioFileLoader::LoadedFile* AudioFileLoader::getFileToPlay() noexcept
{
    trySendRequest();

    // Take a delivery only when there is room to give back what it replaces.
    if (slots->retired.load (std::memory_order_acquire) == nullptr)
    {
        if (auto* arrived = slots->delivered.exchange (nullptr, std::memory_order_acq_rel))
        {
            std::unique_ptr<LoadedFile> outgoing (arrived);

            if (arrived->request == wanted.serial)
                std::swap (playing, outgoing);

            slots->retired.store (outgoing.release(), std::memory_order_release);
        }
    }

    if (playing == nullptr || playing->request != wanted.serial || playing->audio.getNumSamples() == 0)
        return nullptr;

    return playing.get();
}

//==============================================================================
int AudioFileLoader::useTimeSlice()
{
    delete slots->retired.exchange (nullptr, std::memory_order_acquire);

    if (! slots->requestSlotFull.load (std::memory_order_acquire))
        return pollIntervalMs;

    const auto request = slots->requestSlot;
    slots->requestSlotFull.store (false, std::memory_order_release);
    slots->newestRequest.store (request.serial, std::memory_order_release);

    if (! DetachedThread::start ("AudioFileDecode", [shared = slots, request] { decodeAndDeliver (shared, request); }))
        logRefusal (pathOf (request.path), "no thread to decode it");

    return 0;   // a newer request may already be waiting
}

void AudioFileLoader::decodeAndDeliver (const std::shared_ptr<Slots>& shared, const Request& request)
{
    // A newer request or the loader's end makes this one's child go at once: the newer
    // request has a decode of its own.
    const auto noLongerWanted = [&shared, &request]
    {
        return shared->newestRequest.load (std::memory_order_acquire) != request.serial
            || shared->loaderGone.load (std::memory_order_acquire);
    };

    if (noLongerWanted())
        return;

    const auto path = pathOf (request.path);
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
    bool stopped = false;
    auto reply = SandboxedDecoder::decode (file, SandboxedDecoder::Request::samples, noLongerWanted, stopped);

    if (stopped)
        return;

    auto loaded = std::make_unique<LoadedFile>();
    loaded->request = request.serial;
    const auto whyRefused = reply.refusal.isNotEmpty() ? reply.refusal : toHostRate (reply, request.sampleRate, loaded->audio);

    const std::lock_guard<std::mutex> lock (shared->deliveryLock);

    // The loader is gone, and the log may be too; or a newer request was answered first.
    if (shared->loaderGone.load (std::memory_order_relaxed) || (juce::int32) (request.serial - shared->lastDelivered) <= 0)
        return;

    shared->lastDelivered = request.serial;

    // An earlier delivery the audio thread never took was never seen by it: ours to free.
    delete shared->delivered.exchange (loaded.release(), std::memory_order_acq_rel);

    if (whyRefused.isNotEmpty())
        logRefusal (path, whyRefused);
}

juce::String AudioFileLoader::toHostRate (DecoderReply& decoded, double sampleRate, juce::AudioBuffer<float>& destination)
{
    const auto fileRate = decoded.sampleRate;

    if ((double) decoded.lengthInSamples > AudioFileLimits::maxLengthSeconds * fileRate)
        return "longer than 10 seconds (" + juce::String ((double) decoded.lengthInSamples / fileRate, 2) + " s)";

    // Within the limit the reply holds the samples, and the length fits an int at any rate.
    const auto channels = decoded.keptChannels();
    const auto length = (int) ((double) decoded.lengthInSamples * sampleRate / fileRate);

    if (length <= 0)
        return "no audio in it";

    // The same rate correction that a transport source applies while it plays, done
    // once here: the block comes out at the host's rate.
    constexpr int blockSize = 4096;
    juce::AudioFormatReaderSource source (new DecodedAudioReader ("decoded", std::move (decoded.samples), fileRate, decoded.lengthInSamples, 32), true);
    juce::ResamplingAudioSource resampler (&source, false, channels);
    resampler.setResamplingRatio (fileRate / sampleRate);
    resampler.prepareToPlay (blockSize, sampleRate);

    juce::AudioBuffer<float> resampled (channels, length);

    for (int start = 0; start < length; start += blockSize)
        resampler.getNextAudioBlock ({ &resampled, start, juce::jmin (blockSize, length - start) });

    for (int c = 0; c < channels; ++c)
    {
        const auto* samples = resampled.getReadPointer (c);

        if (! std::all_of (samples, samples + length, [] (float s) { return std::isfinite (s); }))
            return "damaged samples (not finite numbers)";
    }

    destination = std::move (resampled);
    return {};
}
