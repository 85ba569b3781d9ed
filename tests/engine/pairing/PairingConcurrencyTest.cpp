#include "engine/pairing/GroupTables.h"
#include "support/ProcessorPair.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace
{
    void fillRecord (ParameterSharedBetweenBeforeAndAfter& record, int k)
    {
        for (auto& port : record.generatorParameters)
        {
            port.frequency = k;
            port.level = k;
            port.repeatIntervalSec = k;
            port.setFilename (juce::String (k) + juce::String::repeatedString ("x", k % 700));
        }
    }

    bool isConsistent (const ParameterSharedBetweenBeforeAndAfter& record)
    {
        const auto k = record.generatorParameters[0].frequency;

        for (auto& port : record.generatorParameters)
            if (port.frequency != k || port.level != k || port.repeatIntervalSec != k
                || port.getFilename() != juce::String ((int) k) + juce::String::repeatedString ("x", (int) k % 700))
                return false;

        return true;
    }

    // A frame's sequence number, carried exactly in two float samples (whole numbers
    // below 2^24): its low 24 bits on the left and its bits from 12 up, negated, on the
    // right. Bits 12 to 23 are in both, so halves of two frames far apart do not match.
    constexpr juce::int64 lowBits = 1 << 24, sharedFrom = 1 << 12;

    void encodeFrame (juce::int64 sequence, float& left, float& right)
    {
        left = (float) (sequence % lowBits);
        right = -(float) (sequence / sharedFrom);
    }

    std::optional<juce::int64> decodeFrame (float left, float right)
    {
        const auto low = (juce::int64) left, high = -(juce::int64) right;

        if ((float) low != left || (float) -high != right || (high % (lowBits / sharedFrom)) != low / sharedFrom)
            return {};

        return high * sharedFrom + low % sharedFrom;
    }
}

// The pre and the post instance run on two threads standing in for audio threads, and
// the test's own thread plays the message thread: it ticks the timers and publishes
// generator records. Every pre input frame carries its sequence number, so the post's
// bypassed signal shows any torn, reordered or replayed frame.
TEST (PairingConcurrency, FramesAndRecordsCrossIntactBetweenAudioThreads)
{
    ProcessorPair pair (3, 48000.0, 256);
    fillRecord (pair.pre.settings.modeParameterSets[0].sharedParameters, 0);
    fillRecord (pair.post.settings.modeParameterSets[0].sharedParameters, 0);   // published on Connected
    pair.connect();

    std::atomic<bool> stop { false };
    std::atomic<int> preBlocks { 0 }, postBlocks { 0 }, framesSeen { 0 };
    std::atomic<bool> tornRecord { false }, brokenFrames { false };

    std::thread preThread ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        juce::int64 next = 1;

        while (! stop)
        {
            for (int i = 0; i < 256; ++i, ++next)
                encodeFrame (next, block.getWritePointer (0)[i], block.getWritePointer (1)[i]);

            pair.pre.processBlock (block, midi);

            if (! isConsistent (pair.pre.settings.modeParameterSets[0].sharedParameters))
                tornRecord = true;

            ++preBlocks;
            std::this_thread::yield();
        }
    });

    std::thread postThread ([&]
    {
        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        juce::int64 last = 0;

        while (! stop)
        {
            block.clear();
            pair.post.processBlock (block, midi);

            // Channels 2 and 3 of the analysis frames: the bypassed signal as the pre sent it.
            while (auto* frame = pair.post.spectrumFifo.readFrame())
            {
                if (frame[2] == 0.0f && frame[3] == 0.0f)
                    continue;   // a block the queue could not supply

                const auto sequence = decodeFrame (frame[2], frame[3]);

                if (! sequence.has_value() || *sequence <= last)
                {
                    if (! brokenFrames.exchange (true))
                        ADD_FAILURE() << "frame " << frame[2] << ", " << frame[3] << " after " << last;
                }

                last = sequence.value_or (last);
                ++framesSeen;
            }

            ++postBlocks;
            std::this_thread::yield();
        }
    });

    ParameterSharedBetweenBeforeAndAfter record;
    auto& tables = GroupTables::getInstance();

    // At least 400 records, and until enough audio has crossed however loaded the
    // machine is: audio that stops crossing is ended by ctest's timeout.
    const auto enoughTraffic = [&] { return preBlocks > 200 && postBlocks > 200 && framesSeen > 20000; };

    for (int k = 1; k <= 400 || ! enoughTraffic(); ++k)
    {
        fillRecord (record, k);
        tables.groupSharedParameters[3].write (record);
        tables.postCommand (3, sharedParametersChanged);
        // Raised as the editor raises it: a store of false would cancel the flush that
        // connecting asked for, and a queue left from an earlier pair would reach this one.
        if (k % 50 == 0)
            pair.post.flushFifoRequest.exchange (true);

        if (k % 20 == 0)
            pair.tickTimers();

        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }

    stop = true;
    preThread.join();
    postThread.join();

    EXPECT_FALSE (tornRecord.load());
    EXPECT_FALSE (brokenFrames.load());
    EXPECT_EQ (pair.pre.connection.getState(), connectionConnected);
}
