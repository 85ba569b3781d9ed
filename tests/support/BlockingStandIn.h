#pragma once

#include "engine/audiofiles/AudioFileOpener.h"

#include <condition_variable>
#include <memory>
#include <mutex>

/** Stands in for a call that does not return by itself (a read from a disk that stopped
    answering, a fetch no cancel reaches, a host's audio thread gone idle): a thread that
    calls block() stays inside until the test calls release(). Released on destruction.
    It may be shared, so that a thread the code under test left behind can come back from
    it after the test is over. */
class BlockingStandIn : public std::enable_shared_from_this<BlockingStandIn>
{
public:
    BlockingStandIn() = default;
    ~BlockingStandIn();

    /** Any thread: waits inside until released; returns at once after that. */
    void block();

    /** Waits, however long it takes, until a thread is inside block(). */
    void waitUntilBlocked() const;

    /** Whether a thread is inside block() and has not been released. */
    bool isBlocking() const;

    /** Lets every thread inside go, and any that comes later pass. */
    void release();

    /** A stream source for AudioFileOpener, for a shared stand-in: a file of this name
        reads as a stream whose first read blocks here; any other file opens as the
        default source opens it. */
    AudioFileOpener::StreamSource streamSourceBlockingOn (const juce::String& fileName);

private:
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    int threadsInside = 0;
    bool released = false;
};
