#pragma once

#include "AudioFileLoader.h"
#include "ChirpGenerator.h"
#include "ExponentialChirpGenerator.h"
#include "engine/settings/ParameterValues.h"
#include "engine/settings/SignalGeneratorParameter.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** One test-signal generator port of a pre instance.

    It renders the SignalType held by the record it is bound to into every channel of a
    block: Port 1 writes over the block, Port 2 adds to it. It renders only between a
    restart() and the next stop().

    Threads: construction, prepareToPlay and destruction on the message thread while
    processing is stopped; everything else on the audio thread, which it never blocks:
    audio files are decoded by its AudioFileLoader.

    The record's numbers are not trusted. A port whose level, frequency or interval (of
    those its type reads) is not finite, or whose frequency is not above 0, renders as
    if off. The level is kept within the editor's range 0..1, the frequency at or below
    half the sample rate, and the interval between one sample and the longest period a
    sample counter can hold.
*/
class SignalGenerator
{
public:
    explicit SignalGenerator (SignalGeneratorParameter& portParameter);
    virtual ~SignalGenerator() = default;

    /** Message thread, processing stopped: derives the chirps for the host's rate and has
        the audio file decoded again for it. Starts and stops nothing. */
    void prepareToPlay (double newSampleRate);

    //==============================================================================
    /** Audio thread: takes on a newly published record for this port. Call it before the
        record is copied over the bound one: it compares the two. A new file (for the file
        type) is asked for, a changed type resets the counters, and the exponential sweep
        takes the record's repeat count. */
    void reconfigure (const SignalGeneratorParameter& incoming) noexcept;

    /** Audio thread: renders from the beginning of every signal, the audio file included.
        The linear chirp runs on where it was. */
    void restart() noexcept;

    /** Audio thread: renders nothing until the next restart. */
    void stop() noexcept;

    /** Audio thread: renders one block into every channel of the buffer, over its
        samples or (add) onto them. */
    void generate (juce::AudioBuffer<float>& buffer, bool add) noexcept;

private:
    void setSignalType (int type, const char* utf8FileName) noexcept;
    bool readsOnlyValidNumbers (const SignalGeneratorParameter&) const noexcept;
    void advanceSamplePosition (double intervalSamples) noexcept;

    void renderSine (juce::AudioBuffer<float>&, bool add, bool twoStep) noexcept;
    void renderPulse (juce::AudioBuffer<float>&, bool add) noexcept;
    void renderFile (const AudioFileLoader::LoadedFile*, juce::AudioBuffer<float>&, bool add) noexcept;

    /** Writes or adds nextValue(), called once per sample, to every channel. */
    template <typename NextValue>
    static void renderSameOnEveryChannel (juce::AudioBuffer<float>&, bool add, NextValue&& nextValue) noexcept;

    double getLevel() const noexcept;
    double getPhaseIncrement() const noexcept;
    double getIntervalSamples() const noexcept;

    SignalGeneratorParameter* const parameter;   // the port's record, owned by the processor
    juce::Random random;
    int samplePosition = 0;                      // within the current repeat interval
    double phase = 0.0;                          // radians, in [0, 2 pi)
    double sampleRate = 44100.0;
    AudioFileLoader fileLoader;
    juce::uint32 fileStartedFor = 0;             // the file request whose playback has begun
    ChirpGenerator linearChirp;
    ExponentialChirpGenerator exponentialChirp;
    bool running = false;

    JUCE_DECLARE_NON_COPYABLE (SignalGenerator)
};
