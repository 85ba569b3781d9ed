#include "engine/pairing/GroupTables.h"
#include "support/AllocationCounter.h"
#include "support/LatencyMeasurementRig.h"
#include "support/ProcessorPair.h"

#include <gtest/gtest.h>

#include <thread>

// Everything the post instance's audio thread does for latency: a whole measurement,
// tracking with its statistics restarts, every request and a dump, without one heap
// allocation (malloc included where the build can count it: FFTW's real transforms
// take their scratch memory from malloc on every call).
TEST (LatencyMeasurementRealtimeSafety, AMeasurementTrackingAndEveryRequestAllocateNothing)
{
    LatencyMeasurementRig rig (48000.0);
    DelayedNoisePair noise (1000);
    long allocations = -1;

    std::thread audioThread ([&]
    {
        AllocationCounter counter;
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
        allocations = counter.getCount();
    });
    audioThread.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (rig.usedLatency.get(), 1000);
}

// The same through both processors: the pre instance's noise burst and the post
// instance's measurement, block by block as the host calls them, on a stereo and on a
// mono bus.
TEST (LatencyMeasurementRealtimeSafety, TheNoiseBurstAndTheMeasurementInBothInstancesAllocateNothing)
{
    for (const int channels : { 2, 1 })
    {
        SCOPED_TRACE (channels);
        ProcessorPair pair (0, 48000.0, 512, channels);
        pair.post.settings.usedLatency = 777;
        pair.connect();

        pair.post.flushFifoRequest.exchange (true);
        GroupTables::getInstance().postCommand (pair.group, startNoiseBurst);
        pair.post.startLatencyMeasurementRequest.exchange (true);

        auto block = pair.silence();
        juce::MidiBuffer midi;
        AllocationCounter counter;

        for (int i = 0; i < 5 * 48000 / 512; ++i)
        {
            block.clear();
            pair.pre.processBlock (block, midi);
            pair.post.processBlock (block, midi);
        }

        EXPECT_EQ (counter.getCount(), 0);
        EXPECT_EQ (pair.post.settings.usedLatency.get(), 0);
        EXPECT_LE (pair.post.measurementCountdown.get(), 0);
    }
}
