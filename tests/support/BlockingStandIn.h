#pragma once

#include "engine/audiofiles/SandboxedDecoder.h"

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

    /** A stream source for the decodes, for a shared stand-in: opening a file of this
        name blocks here first (a share that stopped answering); every file then opens as
        the default source opens it. */
    SandboxedDecoder::StreamSource streamSourceBlockingOn (const juce::String& fileName);

private:
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    int threadsInside = 0;
    bool released = false;
};
