#pragma once

#include "BlockingStandIn.h"
#include "engine/VarnicAudioProcessor.h"

#include <atomic>
#include <thread>

/** Plays blocks of silence through one instance on a thread of its own, standing in for
    the host's audio thread, from construction until stop() or destruction.
*/
class AudioThreadStandIn
{
public:
    AudioThreadStandIn (VarnicAudioProcessor&, int blockSize);
    ~AudioThreadStandIn();

    /** Ends the blocks and joins the thread. */
    void stop();

    /** Waits until count more blocks have been played, however long that takes. */
    void waitForBlocks (int count) const;

    /** After the block under way, no block comes until 'idle' is released, as from a host
        that stops processing while it is idle. */
    void goIdleIn (BlockingStandIn& idle);

private:
    std::atomic<BlockingStandIn*> idleStandIn { nullptr };
    std::atomic<bool> stopRequested { false };
    std::atomic<int> blocksPlayed { 0 };
    std::thread thread;
};
