#pragma once

#include "engine/generators/AudioFileOpener.h"

#include <condition_variable>
#include <memory>
#include <mutex>

/** Stands in for a system call that hangs (a read from a share that stopped answering):
    whoever calls hold() stays there until the test calls release(). Shared, so that a
    thread the code under test left behind may come back from it after the test is over.
*/
class BlockingStandIn : public std::enable_shared_from_this<BlockingStandIn>
{
public:
    /** Blocks the caller until release(). */
    void hold();

    /** Waits, however long it takes, until a caller is blocked in hold(). */
    void waitUntilHolding() const;

    /** A caller is blocked in hold() right now. */
    bool isHolding() const;

    /** Lets every caller go, now and from now on. */
    void release();

    /** A stream source for AudioFileOpener: a file of this name reads as a stream whose
        first read blocks in hold(); any other file opens as the default source opens it. */
    AudioFileOpener::StreamSource streamSourceBlockingOn (const juce::String& fileName);

private:
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    int holding = 0;
    bool released = false;
};
