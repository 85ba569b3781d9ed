#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Delays a few channels by a whole number of samples.

    The storage for the longest delay is allocated up front, so changing the delay on
    the audio thread never allocates. A change of delay also clears the line: the
    output after it holds no audio from before it.
*/
template <typename SampleType>
class DelayLine
{
public:
    static constexpr int maxDelaySamples = (1 << 18) - 1;

    explicit DelayLine (int channels = 2)
        : numChannels (channels), buffer ((size_t) channels * maxDelaySamples, SampleType())
    {
    }

    virtual ~DelayLine() = default;

    /** Sets the delay and clears the line; a delay outside 0..maxDelaySamples is
        refused and leaves everything as it was. */
    bool setDelay (int samples) noexcept
    {
        if (! juce::isPositiveAndNotGreaterThan (samples, maxDelaySamples))
            return false;

        for (int c = 0; c < numChannels; ++c)
            std::fill_n (buffer.begin() + (std::ptrdiff_t) c * maxDelaySamples, delaySamples, SampleType());

        delaySamples = samples;
        writeIndex = 0;
        return true;
    }

    int getDelay() const noexcept { return delaySamples; }

    /** Delays a block in place; channels beyond the line's count pass unchanged. */
    void process (SampleType* const* channels, int numChannelsToProcess, int numSamples) noexcept
    {
        if (delaySamples == 0 || numSamples <= 0)
            return;

        const auto channelsUsed = std::min (numChannelsToProcess, numChannels);

        for (int c = 0; c < channelsUsed; ++c)
        {
            auto* ring = buffer.data() + (size_t) c * maxDelaySamples;
            auto* samples = channels[c];
            auto index = writeIndex;

            // Contiguous runs up to the ring's end: the oldest samples come out as the new go in.
            for (int done = 0; done < numSamples;)
            {
                const auto run = std::min (numSamples - done, delaySamples - index);
                std::swap_ranges (ring + index, ring + index + run, samples + done);
                done += run;
                index = (index + run) % delaySamples;
            }
        }

        writeIndex = (int) ((writeIndex + (juce::int64) numSamples) % delaySamples);
    }

private:
    const int numChannels;
    int delaySamples = 0;
    std::vector<SampleType> buffer;   // channel c's ring starts at c * maxDelaySamples
    int writeIndex = 0;

    JUCE_DECLARE_NON_COPYABLE (DelayLine)
};
