#pragma once

#include "HostedPlugin.h"
#include "TrackFeeder.h"

/** A pre and a post instance of the bundle on one track of the host, in one group,
    with the track's audio running. */
struct HostedPair
{
    static constexpr double defaultSampleRate = 48000.0;
    static constexpr int blockSize = 512;
    // The host prepares for longer blocks than it plays, as hosts that split blocks do.
    // The plug-in's block timeout follows the prepared size (512 ms here, 30 ms for
    // 512): a thread of this machine stalled for tens of milliseconds is not read as a
    // stopped host, and the pair stays connected through it. At a higher rate the
    // prepared size grows with it, so that the timeout stays as long.
    static constexpr int preparedBlockSize = 16384;

    explicit HostedPair (int group, double sampleRate = defaultSampleRate);
    ~HostedPair();

    /** Changes an instance's state with the audio stopped for a moment. */
    void restate (juce::AudioPluginInstance& instance, const juce::String& attributes);

    /** Loads a state of these settings attributes into the instance. */
    static void setState (juce::AudioPluginInstance& instance, const juce::String& attributes);

    /** A post's settings: muted, so that a connected post is silent and an unpaired one
        passes the track. */
    static juce::String postState (int group, int mode, int percent);
    static juce::String preState (int group);

    const double sampleRate;
    HostedPlugin host;
    std::unique_ptr<juce::AudioPluginInstance> pre, post;
    std::unique_ptr<TrackFeeder> feeder;
};
