#include "support/LatencyMeasurementRig.h"
#include "support/MessageLoop.h"
#include "support/ScopedDumpFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <thread>

using Rig = LatencyMeasurementRig;

TEST (LatencyMeasurement, FindsAndAppliesTheLagOfADelayingChain)
{
    for (const auto sampleRate : { 44100.0, 48000.0 })
    {
        for (const auto blockSize : { 512, 480, 1000 })
        {
            for (const auto lag : { 0, 1000, 20000 })
            {
                SCOPED_TRACE (juce::String (sampleRate) + " Hz, blocks of " + juce::String (blockSize) + ", lag " + juce::String (lag));
                Rig rig (sampleRate);
                rig.delayLine.setDelay (777);
                DelayedNoisePair noise (lag);

                rig.measurement.start (sampleRate);
                EXPECT_EQ (rig.measurementCountdown.get(), (int) (4 * sampleRate));
                const auto decimation = rig.estimator.getDecimation();

                rig.run (noise, blockSize, rig.blocksOfAMeasurement (blockSize));

                EXPECT_LE (rig.measurementCountdown.get(), 0);
                EXPECT_EQ (rig.usedLatency.get(), lag);
                EXPECT_EQ (rig.measuredLatency.get(), lag);
                EXPECT_EQ (rig.smoothedLatency.get(), lag);
                EXPECT_EQ (rig.delayLine.getDelay(), lag);
                EXPECT_LE (std::abs (rig.usedRoughLatencyOffset.get() - lag), decimation);
            }
        }
    }
}

TEST (LatencyMeasurement, GoesThroughSettleCoarseFineAndAppliesOnce)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480, lag = 1000;
    Rig rig (sampleRate);
    DelayedNoisePair noise (lag);

    rig.measuredLatency = 55;
    rig.measurement.start (sampleRate);
    EXPECT_EQ (rig.estimator.getDecimation(), 25);

    // Settle: the estimator is not called during the first second (100 blocks).
    rig.run (noise, blockSize, 100);
    EXPECT_EQ (rig.estimator.getAnalysedSamples(), 0);
    EXPECT_EQ (rig.measuredLatency.get(), 55);
    EXPECT_EQ (rig.measurementCountdown.get(), 3 * 48000);

    // Coarse: the whole ring at decimation 25; the readouts follow the coarse lag.
    rig.run (noise, blockSize, 2);
    EXPECT_EQ (rig.estimator.getAnalysedSamples(), 2 * blockSize);
    rig.run (noise, blockSize, 198);
    EXPECT_EQ (rig.estimator.getDecimation(), 25);
    EXPECT_LE (std::abs (rig.measuredLatency.get() - lag), 25);
    EXPECT_EQ (rig.usedRoughLatencyOffset.get(), 333);

    // The block that starts at 3 s fixes the coarse lag and restarts around it.
    rig.run (noise, blockSize, 1);
    EXPECT_EQ (rig.estimator.getDecimation(), 1);
    EXPECT_LE (std::abs (rig.usedRoughLatencyOffset.get() - lag), 25);
    EXPECT_EQ (rig.estimator.roughOffset.get(), rig.usedRoughLatencyOffset.get());

    // Fine, up to the last block of the 4 s: nothing applied yet.
    rig.run (noise, blockSize, 99);
    EXPECT_EQ (rig.measurementCountdown.get(), 0);
    EXPECT_EQ (rig.measuredLatency.get(), lag);
    EXPECT_EQ (rig.usedLatency.get(), 777);

    rig.run (noise, blockSize, 1);
    EXPECT_EQ (rig.usedLatency.get(), lag);
    EXPECT_EQ (rig.delayLine.getDelay(), lag);

    // Tracking: the readout follows a changed chain once its statistics restart after
    // 4 s of signal, but the applied latency stays.
    noise.setLag (lag + 10);
    rig.runSeconds (noise, blockSize, 5.0);
    EXPECT_EQ (rig.measuredLatency.get(), lag + 10);
    EXPECT_LE (rig.estimator.getAnalysedSamples(), (juce::int64) (4 * sampleRate));
    EXPECT_EQ (rig.usedLatency.get(), lag);
    EXPECT_EQ (rig.delayLine.getDelay(), lag);
}

TEST (LatencyMeasurement, TooLittleSignalKeepsTheUsersLatency)
{
    struct Case
    {
        const char* name;
        std::function<void (DelayedNoisePair&, double seconds)> chain;   // at each second since the start
        bool roughOffsetFound;
        int measuredLatency;
    };

    const Case cases[] = {
        { "no signal at all",                       [] (auto& n, double) { n.muteBoth (true); },             false, 0 },
        { "a chain that mutes the noise",           [] (auto& n, double) { n.muteProcessed (true); },        false, 0 },
        { "noise through the first second only",    [] (auto& n, double t) { n.muteProcessed (t >= 1.0); },  false, 0 },
        // The first fine windows still hold noise from before the mute.
        { "a chain that mutes from the fine phase on", [] (auto& n, double t) { n.muteProcessed (t >= 3.0); }, true, 1000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Rig rig (44100.0);
        rig.delayLine.setDelay (777);
        DelayedNoisePair noise (1000);

        rig.measurement.start (44100.0);

        for (int second = 0; second < 5; ++second)
        {
            c.chain (noise, second);
            rig.run (noise, 441, 100);
        }

        EXPECT_LE (rig.measurementCountdown.get(), 0);
        EXPECT_EQ (rig.usedLatency.get(), 777);
        EXPECT_EQ (rig.delayLine.getDelay(), 777);
        EXPECT_EQ (rig.measuredLatency.get(), c.measuredLatency);

        if (c.roughOffsetFound)
            EXPECT_LE (std::abs (rig.usedRoughLatencyOffset.get() - 1000), 23);
        else
            EXPECT_EQ (rig.usedRoughLatencyOffset.get(), 333);

        // The fine search runs where the offset in use says, found or kept.
        EXPECT_EQ (rig.estimator.roughOffset.get(), rig.usedRoughLatencyOffset.get());
    }
}

// The user's rough offset points far from 0 at a long chain. A measurement that hears
// nothing keeps it, so once signal comes back the readout finds that chain's lag, which
// a search around 0 cannot reach.
TEST (LatencyMeasurement, AfterAFailedMeasurementTheReadoutStillSearchesAroundTheKeptOffset)
{
    constexpr double sampleRate = 44100.0;
    constexpr int lag = 20000;
    Rig rig (sampleRate);
    rig.usedRoughLatencyOffset = lag - 300;
    DelayedNoisePair noise (lag);

    noise.muteBoth (true);
    rig.measurement.start (sampleRate);
    rig.run (noise, 441, rig.blocksOfAMeasurement (441));
    EXPECT_EQ (rig.usedLatency.get(), 777);
    EXPECT_EQ (rig.usedRoughLatencyOffset.get(), lag - 300);

    noise.muteBoth (false);
    rig.runSeconds (noise, 441, 2.0);
    EXPECT_EQ (rig.measuredLatency.get(), lag);
}

// A plug-in under test that glitches once: a single sample that is not finite, 1.5 s
// into the measurement of a 20000-sample chain. The measurement finds the chain's lag,
// or applies nothing and keeps the user's latency.
TEST (LatencyMeasurement, OneSampleThatIsNotFiniteFromTheChainAppliesNoWrongLatency)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512, lag = 20000;
    const auto glitchAt = (juce::int64) (1.5 * sampleRate);
    const auto inf = std::numeric_limits<float>::infinity();

    for (const auto glitch : { inf, -inf, std::numeric_limits<float>::quiet_NaN() })
    {
        SCOPED_TRACE (glitch);
        Rig rig (sampleRate);
        rig.delayLine.setDelay (777);
        DelayedNoisePair noise (lag);
        std::vector<float> processed (blockSize);

        rig.measurement.start (sampleRate);

        for (int block = 0; block < rig.blocksOfAMeasurement (blockSize); ++block)
        {
            noise.next (blockSize);
            std::copy_n (noise.getProcessed(), blockSize, processed.begin());
            const auto offset = glitchAt - (juce::int64) block * blockSize;

            if (juce::isPositiveAndBelow (offset, (juce::int64) blockSize))
                processed[(size_t) offset] = glitch;

            rig.measurement.process (processed.data(), noise.getBypassed(), blockSize, sampleRate);
        }

        const auto applied = rig.usedLatency.get();
        EXPECT_TRUE (applied == lag || (applied == 777 && rig.usedRoughLatencyOffset.get() == 333)) << applied;
        EXPECT_EQ (rig.delayLine.getDelay(), applied);
    }
}

TEST (LatencyMeasurement, DumpIsWrittenOffTheAudioThread)
{
    const ScopedDumpFolder dumpFolder;
    const auto& file = dumpFolder.getDumpFile();

    Rig rig (44100.0);
    DelayedNoisePair noise (0);
    bool captured = false, capturedWhileWaiting = true;

    std::thread audioThread ([&]
    {
        rig.run (noise, 512, 10);
        captured = rig.measurement.captureDump();
        capturedWhileWaiting = rig.measurement.captureDump();
    });
    audioThread.join();

    EXPECT_TRUE (captured);
    EXPECT_FALSE (capturedWhileWaiting);
    EXPECT_FALSE (file.exists());

    // The writer is done when the dump takes a capture again.
    MessageLoop::runUntil ([&] { return rig.measurement.captureDump(); });

    // One line per ring index: ten blocks of signal, then the zeros of the unused ring.
    const auto text = file.loadFileAsString();
    EXPECT_EQ (text.length() - text.removeCharacters ("\n").length(), 92296);

    const auto lines = juce::StringArray::fromLines (text);
    const auto last = (double) noise.getProcessed()[511];
    EXPECT_EQ (lines[5119], juce::String::formatted ("%e\t%e", last, last));
    EXPECT_EQ (lines[5120], "0.000000e+00\t0.000000e+00");
}

// The rings are not cleared when the estimator is prepared: what an earlier capture left in
// them shows in the dump as zeros, as an empty ring's would.
TEST (LatencyMeasurement, DumpShowsZerosWhereNothingWasCapturedSincePrepare)
{
    // Each leaves the next block the first one captured.
    const struct { const char* name; std::function<void (Rig&, DelayedNoisePair&)> prepare; } cases[] = {
        { "a measurement starts", [] (auto& rig, auto& noise)
          {
              rig.measurement.start (rig.sampleRate);
              rig.runSeconds (noise, 512, LatencyMeasurement::settleSeconds);
          } },
        { "the estimator is prepared again", [] (auto& rig, auto&) { rig.estimator.requestPrepare(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ScopedDumpFolder dumpFolder;
        Rig rig (44100.0);
        DelayedNoisePair noise (0);

        // Noise in every ring position first.
        rig.runSeconds (noise, 512, 3.0);
        const auto ringLength = rig.estimator.getRingLength();
        ASSERT_NE (rig.estimator.getRingProcessed()[ringLength - 1], 0.0f);

        c.prepare (rig, noise);
        rig.run (noise, 512, 10);
        const auto captured = (int) rig.estimator.getAnalysedSamples();
        ASSERT_EQ (captured, 5120);

        ASSERT_TRUE (rig.measurement.captureDump());
        MessageLoop::runUntil ([&] { return rig.measurement.captureDump(); });

        const auto text = dumpFolder.getDumpFile().loadFileAsString();
        ASSERT_EQ (text.length() - text.removeCharacters ("\n").length(), ringLength);
        const auto lines = juce::StringArray::fromLines (text);
        const auto last = (double) noise.getProcessed()[511];
        EXPECT_EQ (lines[captured - 1], juce::String::formatted ("%e\t%e", last, last));

        int stale = 0;

        for (int i = captured; i < ringLength; ++i)
            stale += lines[i] != "0.000000e+00\t0.000000e+00";

        EXPECT_EQ (stale, 0) << "first: " << lines[captured];
    }
}
