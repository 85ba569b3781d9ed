#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The arithmetic mean of each bin's power over the frames since the last clear.

    The means are kept in double and moved by (p - mean) / (frames + 1): a steady power
    stays exactly what it is, and the rounding of one frame is far too small to add up
    to a visible drift even over days of frames, where a float mean walks off by tenths
    of a dB within hours.

    Threads: built on the message thread (it allocates); cleared and added to by one
    thread at a time, the analysis worker. It writes the means as floats into the
    region the display reads, so the display never sees the double state.
*/
class RunningPowerMean
{
public:
    explicit RunningPowerMean (int maxBins);

    /** Forgets every frame taken in. */
    void clear() noexcept;

    /** Takes in the power re^2 + im^2 of numBins complex bins (re, im interleaved) as
        the frame after framesBefore earlier ones, and writes each bin's new mean into
        published. numBins is at most maxBins. */
    void add (const float* bins, int numBins, juce::uint64 framesBefore, float* published) noexcept;

private:
    std::vector<double> means;
};
