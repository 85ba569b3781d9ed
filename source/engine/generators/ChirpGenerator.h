#pragma once

#include <juce_core/juce_core.h>

/** A linear sine sweep, repeated without a gap.

    After prepare() it sweeps from 0 Hz to 20000 Hz in one second at amplitude 0.1.
*/
class ChirpGenerator
{
public:
    ChirpGenerator() = default;
    virtual ~ChirpGenerator() = default;

    /** Message thread, processing stopped: one-second sweeps at this rate, from the start. */
    void prepare (double newSampleRate) noexcept;

    /** Audio thread: the next sample of the sweep. */
    float getNextSample() noexcept;

private:
    float sampleRate = 44100.0f;
    int length = 44100;             // samples of one sweep
    float startFrequency = 0.0f;
    float endFrequency = 20000.0f;
    float amplitude = 0.1f;
    float sweepRate = 20000.0f;     // Hz per second
    int position = 0;

    JUCE_DECLARE_NON_COPYABLE (ChirpGenerator)
};
