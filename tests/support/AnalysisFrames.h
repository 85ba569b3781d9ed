#pragma once

#include "engine/AnalysisFrameChannel.h"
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

    /** The channel pointers of frame i, as many as the queue takes. */
    std::vector<const float*> pointersAt (int i) const;

    std::vector<float> channels[4];

    /** The spectrum queue's bypassed left channel before its gain; when empty, the
        bypassed left channel itself (frames without a gain). */
    std::vector<float> bypassedBeforeGain;
};
