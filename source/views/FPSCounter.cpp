/*
 * Every 100 ms the timer checks the window, and closes it once it passes a second: 61 frames over
 * 1016 ms become 60.04 fps, and a new window starts.
 */
#include "FPSCounter.h"

FPSCounter::FPSCounter()
{
    startTimer (100);
}

FPSCounter::~FPSCounter()
{
    stopTimer();
}

void FPSCounter::timerCallback()
{
    update (juce::Time::getMillisecondCounterHiRes());
}

void FPSCounter::update (double nowMs) noexcept
{
    const auto elapsed = nowMs - windowStartMs;

    if (elapsed <= 1000.0)
        return;

    fps = (float) (frameCount.exchange (0, std::memory_order_relaxed) / elapsed * 1000.0);
    windowStartMs = nowMs;
}
