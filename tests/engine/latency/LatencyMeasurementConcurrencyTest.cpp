#include "support/LatencyMeasurementRig.h"
#include "support/MessageLoop.h"
#include "support/ScopedDumpFolder.h"

#include <gtest/gtest.h>

#include <thread>

// The audio thread measures, tracks and captures dumps while the message thread raises
// the estimator's requests, writes the rough offset, reads what the editor polls and
// hands the dumps to their writer. Every dump must be one consistent copy: with equal signals on both
// sides each of its lines holds the same value twice.
TEST (LatencyMeasurementConcurrency, RequestsReadoutsAndDumpsAcrossThreads)
{
    const ScopedDumpFolder dumpFolder;
    const auto& file = dumpFolder.getDumpFile();

    LatencyMeasurementRig rig (44100.0);
    std::atomic<bool> audioDone { false };
    std::atomic<int> dumpsCaptured { 0 };

    std::thread audioThread ([&]
    {
        DelayedNoisePair noise (0);
        rig.measurement.start (rig.sampleRate);

        for (int block = 0; block < 3000; ++block)
        {
            rig.run (noise, 256, 1);

            if (block % 50 == 0 && rig.measurement.captureDump())
                ++dumpsCaptured;
        }

        audioDone = true;
    });

    int dumpsChecked = 0, inconsistentLines = 0;
    juce::int64 readouts = 0;

    for (int round = 0; ! audioDone; ++round)
    {
        if (round % 7 == 0) rig.estimator.requestRestart (round % 3000);
        if (round % 11 == 0) rig.estimator.resetRequest.exchange (true);
        if (round % 13 == 0) rig.estimator.roughOffset = round % 44100;
        if (round % 29 == 0) rig.estimator.requestPrepare();

        readouts += rig.estimator.getDecimation() + rig.estimator.roughOffset.get() + rig.measuredLatency.get()
                  + rig.smoothedLatency.get() + rig.usedLatency.get() + rig.measurementCountdown.get();

        file.deleteFile();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        if (file.existsAsFile())
        {
            // The writer may be in the middle of it: its last line may not be whole yet.
            ++dumpsChecked;
            const auto text = file.loadFileAsString();
            auto lines = juce::StringArray::fromLines (text.upToLastOccurrenceOf ("\n", false, false));

            for (const auto& line : lines)
                if (line.isNotEmpty() && line.upToFirstOccurrenceOf ("\t", false, false) != line.fromFirstOccurrenceOf ("\t", false, false))
                    ++inconsistentLines;
        }
    }

    audioThread.join();

    // The last writer is done, before its folder goes, once a capture is taken again.
    MessageLoop::runUntil ([&] { return rig.measurement.captureDump(); });

    EXPECT_GT (dumpsChecked, 0);
    EXPECT_LE (dumpsChecked, dumpsCaptured.load());
    EXPECT_EQ (inconsistentLines, 0);
    juce::ignoreUnused (readouts);
}
