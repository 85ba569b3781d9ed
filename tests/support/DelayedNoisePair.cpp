#include "DelayedNoisePair.h"

// Makes seeded uniform noise in the range from -peak to peak as the bypassed block and copies it
// as the processed block. It then delays whichever side is later and applies the mutes.
DelayedNoisePair::DelayedNoisePair (int lag, int maxBlockSize, float noisePeak, juce::int64 seed)
    : random (seed), peak (noisePeak),
      processed ((size_t) maxBlockSize), bypassed ((size_t) maxBlockSize)
{
    setLag (lag);
}

void DelayedNoisePair::setLag (int lag)
{
    currentLag = lag;
    // The delay line takes only the magnitude of the lag; its sign decides, in next, which buffer
    // goes through it.
    delay.setDelay (std::abs (lag));
}

void DelayedNoisePair::next (int numSamples)
{
    jassert (numSamples <= (int) processed.size());

    for (int i = 0; i < numSamples; ++i)
        bypassed[(size_t) i] = (random.nextFloat() - 0.5f) * 2.0f * peak;

    std::copy_n (bypassed.begin(), numSamples, processed.begin());

    // The later side goes through the delay.
    float* later[] = { currentLag >= 0 ? processed.data() : bypassed.data() };
    delay.process (later, 1, numSamples);

    // Mutes are applied after the delay, so the delay line keeps receiving noise and holds its
    // state for when the mute ends.
    if (processedMuted || bothMuted)
        std::fill_n (processed.begin(), numSamples, 0.0f);

    if (bothMuted)
        std::fill_n (bypassed.begin(), numSamples, 0.0f);
}
