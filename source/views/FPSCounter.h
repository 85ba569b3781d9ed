#pragma once

#include "engine/RelaxedAtomic.h"

#include <juce_events/juce_events.h>

#include <atomic>

/** How often a view repaints: its paint counts frames, and every 100 ms the counter
    turns the frames of a window longer than one second into a rate. */
class FPSCounter : private juce::Timer
{
public:
    FPSCounter();
    ~FPSCounter() override;

    /** Render thread: one frame painted. */
    void addFrame() noexcept { frameCount.fetch_add (1, std::memory_order_relaxed); }

    /** Message thread: closes the window when it is longer than one second at time
        nowMs (milliseconds on the high-resolution counter). */
    void update (double nowMs) noexcept;

    RelaxedAtomic<float> fps { 0.0f };        // written by the message thread, read by paint
    std::atomic<int> frameCount { 0 };        // added to by paint, taken by the message thread
    double windowStartMs = 0.0;               // message thread only

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE (FPSCounter)
};
