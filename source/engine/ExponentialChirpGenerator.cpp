#include "ExponentialChirpGenerator.h"

void ExponentialChirpGenerator::prepare (double newSampleRate) noexcept
{
    sampleRate = (float) newSampleRate;
    length = sweepLength;
    timeConstant = ((float) length / sampleRate) / std::log (endFrequency / startFrequency);
}

void ExponentialChirpGenerator::restart() noexcept
{
    position = 0;
    cycleCount = 0;
}

float ExponentialChirpGenerator::getNextSample() noexcept
{
    if (repeatCount >= 0 && cycleCount >= repeatCount)
        return 0.0f;

    auto value = 0.0f;

    if (position < (int) std::size (sweepReferencePattern))
    {
        value = sweepReferencePattern[position];
    }
    else if (position >= sweepStart && position < sweepStart + length)
    {
        // The phase is the plain integral of the exponential frequency, so the sweep
        // starts at 2 pi f0 T rather than at 0: the harmonic analysis expects exactly this.
        const auto tau = (float) (position - sweepStart) / sampleRate;
        const auto growth = std::exp (tau / timeConstant);
        const auto phase = (double) juce::MathConstants<float>::twoPi * (double) startFrequency
                             * (double) timeConstant * (double) growth;
        value = amplitude * (float) std::sin (phase);
    }

    if (++position >= length + 10000)
    {
        position = 0;
        ++cycleCount;
    }

    return value;
}
