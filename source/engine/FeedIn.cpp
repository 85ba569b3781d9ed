/*
 * Multiplies audio in place by a gain that is 0 until delaySeconds, rises as a quarter sine over
 * rampSeconds, then stays at 1.
 */
#include "FeedIn.h"

float FeedIn::gainAt (juce::uint64 samplePosition) const noexcept
{
    const auto t = (double) samplePosition / sampleRate;

    if (t < delaySeconds)
        return 0.0f;

    if (t >= delaySeconds + rampSeconds)
        return 1.0f;

    // At 44100 Hz with both 0.5 s, sample 33075 lies 0.25 s into the ramp and gets sin(pi/4),
    // about 0.707.
    return (float) std::sin ((t - delaySeconds) * juce::MathConstants<double>::halfPi / rampSeconds);
}

void FeedIn::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    if ((double) position / sampleRate > delaySeconds + rampSeconds)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto gain = gainAt (position);

        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= gain;

        ++position;
    }
}
