#pragma once

#include <condition_variable>
#include <mutex>

/** Stands in for a call that does not return by itself (a read from a disk that stopped
    answering, a fetch no cancel reaches, a host's audio thread gone idle): a thread that
    calls block() stays inside until the test calls release(). Released on destruction. */
class BlockingStandIn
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

private:
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    int threadsInside = 0;
    bool released = false;
};
