#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The host's audio thread for one track: white noise into the pre instance, a low-pass
    filter standing in for the plug-ins under test (which may put out one glitch), then
    the post instance, one block
    about every block's duration. The level of the post's last output is kept, so a test
    can tell a muted, connected post (silence) from one that passes the track unchanged.
*/
class TrackFeeder : private juce::Thread
{
public:
    TrackFeeder (juce::AudioPluginInstance& pre, juce::AudioPluginInstance& post, double sampleRate, int blockSize);
    ~TrackFeeder() override;

    void start();
    void stop();

    /** Peak of the post's output in the last block. */
    float getPostOutputLevel() const noexcept   { return postOutputLevel.load(); }

    /** How many blocks the track has played. */
    int getBlocksPlayed() const noexcept   { return blocksPlayed.load(); }

    /** Runs the message loop until the post's output stays at the wanted side of
        silence for ten blocks in a row, however long that takes. */
    void waitForPostOutput (bool silent);

    /** The chain under test puts out this value once, as the first left sample of its
        next block, as a plug-in that misbehaves does. */
    void putOutOnce (float value);

private:
    void run() override;

    juce::AudioPluginInstance& pre;
    juce::AudioPluginInstance& post;
    const double sampleRate;
    const int blockSize;
    juce::IIRFilter filters[2];
    juce::Random random { 1 };
    std::atomic<float> postOutputLevel { -1.0f };
    std::atomic<int> blocksAtLevel { 0 };
    std::atomic<bool> lastWasSilent { false };
    std::atomic<int> blocksPlayed { 0 };
    std::atomic<float> glitchValue { 0.0f };
    std::atomic<bool> glitchPending { false };       // raised after glitchValue is stored
};
