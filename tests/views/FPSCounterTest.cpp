/*
 * Table-driven check of FPSCounter: each step adds frames, calls update at a time, then compares
 * fps, the frames still counted and the window start. From the cases, 30 frames by 1500 ms give 20
 * fps. A window of exactly 1000 ms stays open, and an update at 1200 ms turns its 60 frames into
 * 50 fps.
 */
#include "views/FPSCounter.h"

#include <gtest/gtest.h>

TEST (FPSCounter, TurnsWindowsLongerThanOneSecondIntoRates)
{
    // Each step: frames painted since the previous step, then an update at time now.
    struct Step { int frames; double nowMs; float fps; int framesLeft; double windowStart; };
    struct Case { const char* name; std::vector<Step> steps; };

    const Case cases[] = {
        { "first window starts at clock zero",
          { { 30, 1500.0, 20.0f, 0, 1500.0 } } },
        { "a window of exactly one second stays open",
          { { 30, 1000.0, 0.0f, 30, 0.0 }, { 30, 1200.0, 50.0f, 0, 1200.0 } } },
        { "the next window counts from the last close",
          { { 10, 2000.0, 5.0f, 0, 2000.0 }, { 60, 3000.0, 5.0f, 60, 2000.0 }, { 0, 3500.0, 40.0f, 0, 3500.0 } } },
        { "a view never painted stays at zero",
          { { 0, 1100.0, 0.0f, 0, 1100.0 }, { 0, 2200.0, 0.0f, 0, 2200.0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        FPSCounter counter;

        for (const auto& step : c.steps)
        {
            for (int i = 0; i < step.frames; ++i)
                counter.addFrame();

            // In the third case, 10 frames by 2000 ms give 5 fps. The 60 frames added by 3000 ms
            // (exactly one second later) stay counted, and at 3500 ms they turn into 60 / 1.5 = 40
            // fps.
            counter.update (step.nowMs);
            EXPECT_FLOAT_EQ (counter.fps.get(), step.fps);
            EXPECT_EQ (counter.frameCount.load(), step.framesLeft);
            EXPECT_EQ (counter.windowStartMs, step.windowStart);
        }
    }
}
