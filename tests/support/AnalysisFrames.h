#pragma once

#include "engine/AudioFifoBuffer.h"

#include <functional>
#include <vector>

/** Four-channel analysis frames (processed left and right, bypassed left and right)
    for driving the analysis engines through their queue. */
struct AnalysisFrames
{
    /** The same processed and the same bypassed signal on both channels. */
    static AnalysisFrames dualMono (const std::vector<float>& processed, const std::vector<float>& bypassed);

    int size() const noexcept { return (int) channels[0].size(); }

    /** Queues the frames in pieces of at most chunk frames and calls drain after each,
        so that any length passes through the queue. */
    void feed (AudioFifoBuffer& fifo, const std::function<void()>& drain, int chunk = 4096) const;

    std::vector<float> channels[4];
};
