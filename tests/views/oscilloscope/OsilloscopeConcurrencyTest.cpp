#include "support/OsilloscopeViewRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

// The oscilloscope's three threads at once: its worker records (in incremental
// display, into the very set being painted, and into the input-versus-output ring),
// a render thread paints every mode, and the message thread lays the view out and
// writes the rate, the column length, the record and the threshold marker.

TEST (OsilloscopeConcurrency, PaintReadsWhatTheWorkerAndTheMessageThreadWrite)
{
    OsilloscopeViewRig::Options options;
    options.incremental = true;
    OsilloscopeViewRig rig (options);
    rig.mode().showIOview = true;
    rig.relayout();

    std::atomic<bool> stop { false };
    std::atomic<int> frames { 0 };

    std::thread render ([&]
    {
        while (! stop)
        {
            const auto image = rig.paint (frames % 2 == 0 ? 1.0f : 2.0f);
            ++frames;
        }
    });

    std::vector<float> signal (4096);

    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = 0.8f * (float) std::sin (0.05 * (double) i);

    const auto frames4 = AnalysisFrames::dualMono (signal, signal);

    // For 600 ms, and until the render thread has painted a few times however slowly it
    // is scheduled: one that never paints is ended by ctest's timeout.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (600);

    for (int turn = 0; std::chrono::steady_clock::now() < end || frames < 8; ++turn)
    {
        const auto rate = turn % 2 == 0 ? 48000.0 : 44100.0;
        rig.scope->samplesPerColumn = Osilloscope::samplesPerColumnFor (rate);
        rig.scope->sampleRate = rate;

        rig.mode().scopeLongTermMode = turn % 3 == 0;
        rig.mode().showIOview = turn % 4 != 0;
        rig.mode().scopeShowRangeSec = turn % 5 == 0 ? 0.02 : turn % 5 == 1 ? 1.0 : 0.1;   // 1 s: read from block summaries
        rig.mode().scopeYexg1 = 1.0f + 0.1f * (float) (turn % 7);
        rig.scope->showThresholdMarker (0.1f * (float) (turn % 5));
        rig.scope->setSize (rig.width() - turn % 40, rig.height());

        rig.feed (frames4);
    }

    stop = true;
    render.join();
}
