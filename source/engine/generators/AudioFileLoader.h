#pragma once

#include "AudioFileLoaderThread.h"
#include "engine/audiofiles/DecoderReply.h"
#include "engine/settings/SignalGeneratorParameter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <memory>
#include <mutex>

/** Decodes a generator's audio file away from the audio thread and hands it over ready
    to play.

    The audio thread asks for a file by path; the shared loader thread picks the request
    up and starts a decode of its own for it, which has the file decoded in a child
    process (see SandboxedDecoder; at most AudioFileLimits::maxLengthSeconds of it),
    resamples it to the host's rate and delivers it by an atomic pointer exchange. What
    the audio thread stops playing goes back the same way and is freed on the loader
    thread, so the audio thread never opens, reads, allocates or frees anything here. A file that cannot be played is
    delivered empty, which silences the generator, and the reason goes to the log.

    A decode can hang in a system call (a share that stopped answering) for as long as
    the system likes. Nothing waits for it: not a later request of this or any other
    generator, each decoded on its own thread, and not the destructor. A newer request
    of this generator, or the destructor, ends the child of an older one. A decode holds
    the hand-over slots it delivers to, so they outlive the loader while it runs; once
    the loader is gone it delivers nothing and writes nothing to the log.

    Three single-slot hand-overs, each with one writer and one reader:
    - requestSlot: the audio thread fills it once the loader thread has emptied it;
    - delivered: the decodes fill it, one at a time, the audio thread takes it by exchange;
    - retired: the audio thread fills it when empty, the loader thread frees what it holds.
    Every request carries a serial and every delivery the serial it answers, so an
    answer to an older request is never played, nor delivered over a newer one.
*/
class AudioFileLoader : private juce::TimeSliceClient
{
public:
    /** A decoded file at the host's rate: one or two channels, no samples when refused. */
    struct LoadedFile
    {
        juce::uint32 request = 0;
        juce::AudioBuffer<float> audio;
    };

    AudioFileLoader();
    ~AudioFileLoader() override;

    /** Message thread, processing stopped: the host's rate. A file already asked for is
        decoded again for the new rate, and is silent until it arrives. */
    void setSampleRate (double newSampleRate);

    /** Audio thread: asks for the file at this UTF-8 path (at most
        SignalGeneratorParameter::filenameCapacity bytes, zero-terminated or not).
        Nothing is playable until it arrives. */
    void requestFile (const char* utf8Path) noexcept;

    /** Audio thread: this path is the one asked for last. */
    bool isWanted (const char* utf8Path) const noexcept;

    /** Audio thread: takes what the loader delivered and returns the file to play, or
        null while the file is loading, was refused, or none was asked for. */
    const LoadedFile* getFileToPlay() noexcept;

private:
    struct Request
    {
        char path[SignalGeneratorParameter::filenameCapacity] = {};
        double sampleRate = 44100.0;
        juce::uint32 serial = 0;
    };

    /** The hand-overs, shared by the loader and the decodes it started. */
    struct Slots
    {
        ~Slots();

        Request requestSlot;
        std::atomic<bool> requestSlotFull { false };        // hands requestSlot to the loader thread and back
        std::atomic<LoadedFile*> delivered { nullptr };     // decodes to audio thread
        std::atomic<LoadedFile*> retired { nullptr };       // audio thread to loader thread, to be freed
        std::atomic<juce::uint32> newestRequest { 0 };      // loader thread to decodes: an older one need not begin

        std::mutex deliveryLock;                            // between decodes and the destructor, never the audio thread
        juce::uint32 lastDelivered = 0;                     // guarded by deliveryLock
        std::atomic<bool> loaderGone { false };             // destructor to decodes: set under deliveryLock, which delivers nothing after it
    };

    int useTimeSlice() override;
    void trySendRequest() noexcept;

    /** A decode's own thread: decodes the request and delivers it. */
    static void decodeAndDeliver (const std::shared_ptr<Slots>&, const Request&);

    /** Resamples what the decoder gave to this host rate into destination; returns why
        it cannot be played, or nothing. */
    static juce::String toHostRate (DecoderReply&, double sampleRate, juce::AudioBuffer<float>& destination);

    static constexpr int pollIntervalMs = 50;

    // Audio thread (and setSampleRate while processing is stopped).
    Request wanted;
    bool wantedIsSent = true;
    std::unique_ptr<LoadedFile> playing;

    const std::shared_ptr<Slots> slots = std::make_shared<Slots>();   // the audio thread only dereferences it
    juce::SharedResourcePointer<AudioFileLoaderThread> loaderThread;

    JUCE_DECLARE_NON_COPYABLE (AudioFileLoader)
};
