#pragma once

#include <juce_core/juce_core.h>

/** The post output's fade-in: silence for a moment after a restart, then a quarter
    sine up to full level. Stepped by the audio thread; restarted by request. */
class FeedIn
{
public:
    virtual ~FeedIn() = default;

    /** Applies the fade-in gain in place; counts no further once it has passed. */
    virtual void process (float* const* channels, int numChannels, int numSamples) noexcept;

    /** The gain at a sample position: 0, a quarter sine, then 1. */
    float gainAt (juce::uint64 samplePosition) const noexcept;

    juce::uint64 position = 0;                   // audio thread
    double sampleRate = 44100.0;                 // set with processing stopped
    double delaySeconds = 0.5;
    double rampSeconds = 0.5;
    std::atomic<bool> restartRequest { true };   // raised by the editor, taken by the audio thread
};
