#pragma once

#include "engine/VarnicAudioProcessor.h"

#include <functional>

/** A pre and a post instance in one process, as a host would run them on one track:
    each block goes through the pre instance, then the plug-ins under test (a function
    the test sets), then the post instance. Timers are ticked by the test.

    Both bypass detectors read the track's clock, which moves by one block's duration
    with each block the pair runs: however long the test itself pauses (a stalled
    machine, a message loop run for a while), the host never seems to have stopped. */
class ProcessorPair
{
public:
    ProcessorPair (int group = 0, double sampleRate = 48000.0, int blockSize = 512, int numChannels = 2);

    /** Runs blocks and ticks the timers until both sides are Connected (or fails the test). */
    void connect();

    /** Ticks the timers of both instances once, as the message thread would. */
    void tickTimers();

    /** Connects two prepared instances of one group as connect() does, with silent
        blocks of their own size and no chain between them. */
    static void connect (VarnicAudioProcessor& pre, VarnicAudioProcessor& post);

    /** Ticks one instance's timers as tickTimers() does. */
    static void tickTimers (VarnicAudioProcessor&);

    /** Stops the clock of an instance outside the pair's own: it then plays a host that
        calls blocks without pause, however slowly the test itself runs, so its bypass
        detector never times out between blocks. */
    static void freezeClock (VarnicAudioProcessor&);

    /** One block of the track: input, pre, chain, post; returns the post's output. */
    juce::AudioBuffer<float> runBlock (const juce::AudioBuffer<float>& input);

    /** A silent block of the pair's size. */
    juce::AudioBuffer<float> silence() const;

    static void setLayout (VarnicAudioProcessor&, int numChannels, double sampleRate, int blockSize);

    /** The track's clock in milliseconds: how far the pair's blocks have played. */
    std::atomic<juce::int64> trackTimeMs { 0 };
    VarnicAudioProcessor pre, post;
    std::function<void (juce::AudioBuffer<float>&)> chainUnderTest;
    const int group, blockSize, numChannels;
    const double sampleRate;

private:
    static void connect (VarnicAudioProcessor& pre, VarnicAudioProcessor& post, const std::function<void()>& runOneBlock);
};
