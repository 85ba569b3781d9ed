/*
 * Drives the pre instance of a processor pair block by block and checks both what it outputs and
 * what it queues for the post in the group's queue. The post publishes a record of generator
 * settings and posts commands through GroupTables. Depending on these, the pre passes on its
 * input, plays the generators from their start or from where they stopped, or outputs silence. The
 * expected signals are computed independently, so every step is compared sample by sample. A last
 * test plays a published audio file once the loader has decoded it.
 */
#include "engine/pairing/GroupTables.h"
#include "support/AudioFileFixtures.h"
#include "support/ProcessorPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
    constexpr double pi = 3.14159265358979323846;
    constexpr double fs = 48000.0;
    constexpr int blockSize = 480;

    /** Port 1: a 1 kHz sine at level 0.5; Port 2: pulses at level 0.2 every 480 samples. */
    void publishSineAndPulses (ParameterSharedBetweenBeforeAndAfter& record)
    {
        record.inputSwitchToSG = true;
        auto& port1 = record.generatorParameters[0];
        port1.sgType = signalTypeSine;
        port1.frequency = 1000.0;
        port1.level = 0.5;
        auto& port2 = record.generatorParameters[1];
        port2.sgType = signalTypePulse;
        port2.level = 0.2;
        port2.repeatIntervalSec = 0.01;
    }

    double generated (int n, int c)
    {
        // Expected generator output at sample n: a 1 kHz sine of amplitude 0.25 plus, every 480
        // samples, a pulse split unevenly over the two channels. At n = 480 the sine is sin(20π) =
        // 0, so channel 0 gets 0.2 / √2 ≈ 0.1414 and channel 1 gets 0.2 × (1 - 1/√2) ≈ 0.0586.
        const auto pulse = n % 480 != 0 ? 0.0 : c == 0 ? 0.2 / std::sqrt (2.0) : 0.2 * (1.0 - 1.0 / std::sqrt (2.0));
        return 0.25 * std::sin (2.0 * pi * 1000.0 * n / fs) + pulse;
    }

    // Each channel has its own level plus a ramp that repeats every 7 samples, so passed-on input
    // can be told apart from generators and silence, and a shift in time shows.
    float input (int n, int c) { return 0.1f * (float) (c + 1) + 0.001f * (float) (n % 7); }

    /** Runs pre blocks of the pair (the post does not read) and returns the output and
        the frames the pre queued for the post. */
    struct PreBlocks
    {
        juce::AudioBuffer<float> output, queued;
    };

    PreBlocks runPre (ProcessorPair& pair, int numBlocks, int firstSample)
    {
        const auto channels = pair.numChannels;
        PreBlocks result { juce::AudioBuffer<float> (channels, numBlocks * blockSize), juce::AudioBuffer<float> (channels, numBlocks * blockSize) };
        auto& queue = GroupTables::getInstance().groupFifos[pair.group];

        for (int b = 0; b < numBlocks; ++b)
        {
            juce::AudioBuffer<float> block (channels, blockSize);

            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (c, i, input (firstSample + b * blockSize + i, c));

            juce::MidiBuffer midi;
            pair.pre.processBlock (block, midi);

            // Two pointers are enough for the one or two channels used here; in mono only the
            // first is set.
            float* queued[2] = {};
            for (int c = 0; c < channels; ++c)
            {
                result.output.copyFrom (c, b * blockSize, block, c, 0, blockSize);
                queued[c] = result.queued.getWritePointer (c, b * blockSize);
            }

            // read gives all 480 frames or none, so this fails whenever the pre queued less than
            // its block.
            EXPECT_EQ (queue.read (queued, channels, blockSize), blockSize);
        }

        return result;
    }
}

TEST (PreInstanceGenerators, CommandsFromThePostDecideWhatThePrePassesOn)
{
    enum Heard { generatorsFromTheStart, generatorsRunningOn, silence, theInput };

    struct Step
    {
        const char* name;
        std::function<void (ProcessorPair&)> post;
        Heard heard;
    };

    auto& tables = GroupTables::getInstance();

    // Each step is one post action followed by three pre blocks, and heard names what those blocks
    // must contain.
    const Step steps[] = {
        { "the post publishes its record with 0xA00: Port 1 plus Port 2 instead of the input",
          [] (ProcessorPair& p) { p.post.connectionStatusChanged (connectionConnected); }, generatorsFromTheStart },
        { "0x1000 stops them: silence, not the input",
          [&] (ProcessorPair& p) { tables.postCommand (p.group, stopGenerators); }, silence },
        { "0x800 restarts them from the beginning",
          [&] (ProcessorPair& p) { tables.postCommand (p.group, restartGenerators); }, generatorsFromTheStart },
        { "0x2 with the input switch off lets the input through",
          [&] (ProcessorPair& p) { tables.groupInputSwitch[p.group] = 0; tables.postCommand (p.group, inputSwitchChanged); }, theInput },
        { "0x2 with the switch on again: the generators go on where they stopped",
          [&] (ProcessorPair& p) { tables.groupInputSwitch[p.group] = 1; tables.postCommand (p.group, inputSwitchChanged); }, generatorsRunningOn },
        { "0xA00 again with the same types: restarted, nothing else changes",
          [] (ProcessorPair& p) { p.post.connectionStatusChanged (connectionConnected); }, generatorsFromTheStart },
    };

    for (const auto channels : { 2, 1 })
    {
        SCOPED_TRACE (channels == 2 ? "stereo" : "mono");
        ProcessorPair pair (5, fs, blockSize, channels);
        pair.pre.settings.analysisMode = analysisModeFrequencyResponse;   // the pre plays parameter set 0 in every mode
        publishSineAndPulses (pair.post.settings.getModeParameters (analysisModeSpectrum).sharedParameters);
        pair.connect();
        // Emptying the queue after connecting lines each later read up with the block just run.
        GroupTables::getInstance().groupFifos[pair.group].reset();

        // inputSample follows the pre's input through every step; generatorSample follows the
        // generators' own position, which moves only while they play.
        int inputSample = 0, generatorSample = 0;

        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.name);
            step.post (pair);

            if (step.heard == generatorsFromTheStart)
                generatorSample = 0;

            const auto blocks = runPre (pair, 3, inputSample);

            for (int c = 0; c < channels; ++c)
            {
                for (int n = 0; n < 3 * blockSize; ++n)
                {
                    const auto expected = step.heard == silence  ? 0.0
                                        : step.heard == theInput ? (double) input (inputSample + n, c)
                                                                 : generated (generatorSample + n, c);

                    ASSERT_NEAR (blocks.output.getSample (c, n), expected, 1e-6) << "sample " << n << " channel " << c;
                    // The queue must carry exactly what the pre outputs, bit for bit.
                    ASSERT_EQ (blocks.queued.getSample (c, n), blocks.output.getSample (c, n)) << "sample " << n << " channel " << c;
                }
            }

            inputSample += 3 * blockSize;

            // Silence and input steps leave generatorSample where it was. So the step after the
            // input step expects the generators from sample 1440, where the restart left them.
            if (step.heard == generatorsFromTheStart || step.heard == generatorsRunningOn)
                generatorSample += 3 * blockSize;
        }
    }
}

TEST (PreInstanceGenerators, APublishedFilePlaysOnceTheLoaderHasDecodedIt)
{
    const auto file = AudioFileFixtures::write ("published.flac", 44100.0, 1, 44100, 24, [] (int, int) { return 0.5f; });

    ProcessorPair pair (6, fs, blockSize, 2);
    auto& published = pair.post.settings.getModeParameters (analysisModeSpectrum).sharedParameters;
    published.inputSwitchToSG = true;
    published.generatorParameters[0].sgType = signalTypeFile;
    published.generatorParameters[0].level = 0.5;
    published.generatorParameters[0].setFilename (file.getFullPathName());
    pair.connect();
    pair.post.connectionStatusChanged (connectionConnected);

    // Silence while it loads (never the input), then the file at its level, resampled
    // from 44.1 kHz (the resampler's filter rings for a few samples after its start).
    // However long the loader takes: a file that never plays is ended by ctest's timeout.
    for (;;)
    {
        // Every pass runs one block from input sample 0; a block with any nonzero sample means the
        // file has started to play.
        const auto blocks = runPre (pair, 1, 0);

        if (blocks.output.getMagnitude (0, 0, blockSize) > 0.0f)
        {
            for (int c = 0; c < 2; ++c)
                EXPECT_NEAR (blocks.output.getRMSLevel (c, blockSize / 2, blockSize / 2), 0.25f, 1e-3f);

            return;
        }

        // The pause gives the loader time between polls.
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}
