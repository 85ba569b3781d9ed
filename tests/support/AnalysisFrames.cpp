/*
 * Holds four channels of analysis frames and feeds them into an analysis queue in chunks, draining
 * after each chunk, so a signal longer than the queue still passes through.
 */
#include "AnalysisFrames.h"

#include <gtest/gtest.h>

AnalysisFrames AnalysisFrames::dualMono (const std::vector<float>& processed, const std::vector<float>& bypassed)
{
    return { { processed, processed, bypassed, bypassed } };
}

void AnalysisFrames::feed (AudioFifoBuffer& fifo, const std::function<void()>& drain, int chunk) const
{
    for (int start = 0; start < size(); start += chunk)
    {
        // Example: 10000 frames with chunk 4096 go in as 4096, 4096 and 1808.
        const auto n = std::min (chunk, size() - start);
        ASSERT_EQ (fifo.write (pointersAt (start).data(), fifo.getNumChannels(), n, false), n) << "the engine left the queue full";
        drain();
    }
}

std::vector<const float*> AnalysisFrames::pointersAt (int i) const
{
    // The fifth pointer falls back to the bypassedLeft channel when no pre-gain signal was given.
    const auto& beforeGain = bypassedBeforeGain.empty() ? channels[bypassedLeft] : bypassedBeforeGain;
    return { channels[0].data() + i, channels[1].data() + i, channels[2].data() + i, channels[3].data() + i,
             beforeGain.data() + i };
}
