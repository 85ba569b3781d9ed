#include "ExponentialChirpGenerator.h"

void ExponentialChirpGenerator::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    length = sweepLength;
    timeConstant = ((double) length / sampleRate) / std::log (endFrequency / startFrequency);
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
        // 2 pi is the single-precision value widened, as the analyser's model of the sweep has it.
        const auto tau = (double) (position - sweepStart) / sampleRate;
        const auto phase = (double) juce::MathConstants<float>::twoPi * startFrequency * timeConstant
                             * std::exp (tau / timeConstant);
        value = (float) (amplitude * std::sin (phase));
    }

    if (++position >= length + 10000)
    {
        position = 0;
        ++cycleCount;
    }

    return value;
}
