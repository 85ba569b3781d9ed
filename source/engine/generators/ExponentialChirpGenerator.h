#pragma once

#include <juce_core/juce_core.h>

/** An exponential sine sweep from 10 Hz to 20000 Hz, framed for the harmonic
    distortion measurement.

    Every period is 141072 samples: the five samples of sweepReferencePattern (which the
    analyser looks for to find the period's start), 4995 zeros, the 131072-sample sweep
    and 5000 zeros. The sweep length in samples is the same at every rate; its time
    constant follows the rate. After a restart it plays repeatCount periods (without end
    when negative) and then stays silent.

    The sweep's phase runs to about 5 x 10^4 radians, so its time, exponential and phase
    are worked out in double precision: single precision would leave a noise floor that
    the harmonic analysis reads as distortion.
*/
class ExponentialChirpGenerator
{
public:
    static constexpr float sweepReferencePattern[] = { 0.01f, 0.02f, 0.03f, 0.04f, 0.05f };
    static constexpr int sweepStart = 5000;
    static constexpr int sweepLength = 131072;
    static constexpr int periodLength = sweepLength + 10000;

    ExponentialChirpGenerator() = default;
    virtual ~ExponentialChirpGenerator() = default;

    /** Message thread, processing stopped: derives the time constant for this rate.
        Position, completed periods and repeat count are kept. */
    void prepare (double newSampleRate) noexcept;

    // Audio thread.
    void restart() noexcept;
    void setRepeatCount (int periods) noexcept   { repeatCount = periods; }
    float getNextSample() noexcept;

private:
    double sampleRate = 44100.0;
    int length = sweepLength;
    int repeatCount = -1;
    double startFrequency = 10.0;
    double endFrequency = 20000.0;
    float amplitude = 1.0f;
    double timeConstant = ((double) sweepLength / 44100.0) / std::log (20000.0 / 10.0);   // seconds
    int position = 0;
    int cycleCount = 0;   // completed periods since the last restart

    JUCE_DECLARE_NON_COPYABLE (ExponentialChirpGenerator)
};
