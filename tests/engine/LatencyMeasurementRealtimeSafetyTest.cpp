/*
 * Runs each case's audio-thread work on a thread of its own while an AllocationCounter is alive,
 * then checks whether any allocation was counted and what latency the rig reports as used. The
 * first case is a control that must allocate, so a count of zero in the second case shows the
 * counter was watching. The test skips itself when the build gives the counter no hooks.
 */
#include "support/AllocationCounter.h"
#include "support/LatencyMeasurementRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

// Everything the post instance's audio thread does for latency: a whole measurement,
// tracking with its statistics restarts, every request and a dump, without one heap
// allocation or release.
TEST (LatencyMeasurementRealtimeSafety, AudioThreadWorkNeverAllocates)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "needs a sanitizer build for its allocation hooks";

    struct Case
    {
        const char* name;
        std::function<void (LatencyMeasurementRig&, DelayedNoisePair&)> audioThreadWork;
        bool allocates;
        int usedLatencyAfterwards;
    };

    // If the counter missed the vector's allocation, a zero count for the real work would prove
    // nothing.
    const Case cases[] = {
        { "a growing vector, which the counter must see",
          [] (auto&, auto&) { std::vector<int> v; v.push_back (1); },
          true, 777 },
        { "a measurement, tracking and every request",
          [] (LatencyMeasurementRig& rig, DelayedNoisePair& noise)
          {
              rig.measurement.start (rig.sampleRate);
              rig.runSeconds (noise, 480, 9.0);
              rig.estimator.requestRestart (100);
              rig.run (noise, 480, 2);
              rig.estimator.requestPrepare();
              rig.run (noise, 480, 2);
              rig.estimator.resetRequest.exchange (true);
              rig.estimator.roughOffset = 44099;
              rig.run (noise, 480, 2);
              rig.measurement.captureDump();
              rig.run (noise, 480, 2);
          },
          false, 1000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LatencyMeasurementRig rig (48000.0);
        DelayedNoisePair noise (1000);
        int allocations = -1;

        // The counter lives only around the work, and the join makes the count written on that
        // thread visible here before it is checked.
        std::thread audioThread ([&]
        {
            AllocationCounter counter;
            c.audioThreadWork (rig, noise);
            allocations = counter.getCount();
        });
        audioThread.join();

        EXPECT_EQ (allocations > 0, c.allocates) << allocations;
        EXPECT_EQ (rig.usedLatency.get(), c.usedLatencyAfterwards);
    }
}
