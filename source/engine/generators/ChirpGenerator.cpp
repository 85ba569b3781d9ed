/*
 * Generates a linear sine chirp sample by sample, restarting the sweep after one second's worth of
 * samples.
 */
#include "ChirpGenerator.h"

void ChirpGenerator::prepare (double newSampleRate) noexcept
{
    position = 0;
    sampleRate = (float) newSampleRate;
    length = (int) newSampleRate;
    sweepRate = (endFrequency - startFrequency) / ((float) length / sampleRate);
}

float ChirpGenerator::getNextSample() noexcept
{
    const auto t = (float) position / sampleRate;
    // Cycles integrate the frequency startFrequency + sweepRate t, so half a second into a 0 to
    // 20000 Hz sweep the frequency is 10000 Hz.
    const auto cycles = 0.5f * sweepRate * t * t + startFrequency * t;
    const auto value = amplitude * (float) std::sin ((double) juce::MathConstants<float>::twoPi * (double) cycles);

    if (++position == length)
        position = 0;

    return value;
}
