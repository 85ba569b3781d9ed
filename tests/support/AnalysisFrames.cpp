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
        const auto n = std::min (chunk, size() - start);
        const float* pointers[] = { channels[0].data() + start, channels[1].data() + start,
                                    channels[2].data() + start, channels[3].data() + start };
        ASSERT_EQ (fifo.write (pointers, 4, n, false), n) << "the engine left the queue full";
        drain();
    }
}
