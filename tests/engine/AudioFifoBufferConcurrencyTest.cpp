/*
 * Stress-tests AudioFifoBuffer with a writer thread and a reader on the test thread. Each frame
 * carries a running sequence number, so the reader can detect a torn, reordered or replayed frame.
 * Variants run without overwrite, and with overwrite plus periodic reader flushes.
 */
#include "engine/AudioFifoBuffer.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    // A writer and a reader on their own threads; every frame carries its sequence
    // number on both channels, so a torn, reordered or replayed frame shows.
    struct Traffic
    {
        // The number of frames read in full blocks.
        int framesDelivered = 0;
        // The number of times a frame did not follow the previous one by exactly 1, as happens
        // when the writer laps the reader or a flush drops frames.
        int gapsSeen = 0;
        bool broken = false;
    };

    // The writer sends values counting up from 1, negated on the right channel, and retries a
    // block until it is written in full.
    Traffic runTraffic (bool overwrite, int totalFrames, int writeBlock, int readBlock, bool readerFlushes)
    {
        AudioFifoBuffer fifo (2, overwrite);
        std::atomic<bool> writerDone { false };
        Traffic traffic;

        std::thread writer ([&]
        {
            std::vector<float> left ((size_t) writeBlock), right ((size_t) writeBlock);
            const float* channels[] = { left.data(), right.data() };
            int next = 1;

            while (next < totalFrames)
            {
                for (int i = 0; i < writeBlock; ++i)
                {
                    left[(size_t) i] = (float) (next + i);
                    right[(size_t) i] = -(float) (next + i);
                }

                if (fifo.write (channels, 2, writeBlock, overwrite) == writeBlock)
                    next += writeBlock;
                else
                    std::this_thread::yield();
            }

            writerDone = true;
        });

        std::vector<float> left ((size_t) readBlock), right ((size_t) readBlock);
        float* channels[] = { left.data(), right.data() };
        float last = 0.0f;
        int round = 0;

        // Ends on a broken frame, or once the writer is done and less than a full block remains.
        while (! traffic.broken && ! (writerDone && fifo.getNumReady() < readBlock))
        {
            ++round;

            // A flush every 97th round drops whatever is buffered.
            if (readerFlushes && round % 97 == 0)
                fifo.reset();

            // A stalled reader lets an overwriting writer lap it.
            if (overwrite && round % 50 == 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (2));

            if (fifo.read (channels, 2, readBlock) != readBlock)
                continue;

            for (int i = 0; i < readBlock; ++i)
            {
                const auto value = left[(size_t) i];

                // Broken when the channels disagree or a value fails to exceed the previous one.
                if (right[(size_t) i] != -value || value <= last)
                    traffic.broken = true;

                if (value != last + 1.0f)
                    ++traffic.gapsSeen;

                last = value;
            }

            traffic.framesDelivered += readBlock;
        }

        writer.join();
        return traffic;
    }
}

TEST (AudioFifoBufferConcurrency, WithoutOverwriteEveryFrameArrivesOnceInOrder)
{
    // Blocks of 509 written against 512 read, so reads straddle writes; no frame may be skipped.
    const auto traffic = runTraffic (false, 2000000, 509, 512, false);
    EXPECT_FALSE (traffic.broken);
    EXPECT_EQ (traffic.gapsSeen, 0);
}

TEST (AudioFifoBufferConcurrency, OverwriteAndFlushNeverTearReorderOrReplay)
{
    for (int readBlock : { 64, 480, 1000 })
    {
        const auto traffic = runTraffic (true, 3000000, 512, readBlock, true);
        EXPECT_FALSE (traffic.broken) << readBlock;
        EXPECT_GT (traffic.framesDelivered, 0);
    }
}
