#pragma once

#include "AudioFileLoaderThread.h"
#include "engine/settings/SignalGeneratorParameter.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** Decodes a generator's audio file away from the audio thread and hands it over ready
    to play.

    The audio thread asks for a file by path; the shared loader thread decodes it (at
    most maxLengthSeconds long), resamples it to the host's rate and delivers it by an
    atomic pointer exchange. What the audio thread stops playing goes back the same way
    and is freed on the loader thread, so the audio thread never opens, reads, allocates
    or frees anything here. A file that cannot be played is delivered empty, which
    silences the generator, and the reason goes to the log.

    Three single-slot hand-overs, each with one writer and one reader:
    - requestSlot: the audio thread fills it once the loader has emptied it;
    - delivered: the loader fills it, the audio thread takes it by exchange;
    - retired: the audio thread fills it when empty, the loader frees what it holds.
    Every request carries a serial and every delivery the serial it answers, so an
    answer to an older request is never played.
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

    static constexpr double maxLengthSeconds = 10.0;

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

    int useTimeSlice() override;
    void trySendRequest() noexcept;
    /** Decodes the file for this host rate into destination; returns why it cannot be
        played, or nothing. */
    juce::String decode (const juce::String& path, double sampleRate, juce::AudioBuffer<float>& destination);

    static constexpr int pollIntervalMs = 50;

    // Audio thread (and setSampleRate while processing is stopped).
    Request wanted;
    bool wantedIsSent = true;
    std::unique_ptr<LoadedFile> playing;

    Request requestSlot;
    std::atomic<bool> requestSlotFull { false };        // hands requestSlot to the loader and back
    std::atomic<LoadedFile*> delivered { nullptr };     // loader to audio thread
    std::atomic<LoadedFile*> retired { nullptr };       // audio thread to loader, to be freed

    // Loader thread.
    juce::AudioFormatManager formatManager;
    juce::SharedResourcePointer<AudioFileLoaderThread> loaderThread;

    JUCE_DECLARE_NON_COPYABLE (AudioFileLoader)
};
