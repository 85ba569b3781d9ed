#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

/** Tells when threads nobody joins (a file's decode) have ended: a thread that
    enlists counts as ended once the function it ran has returned and let go of what it
    held, which is after anything it delivered. Shared, so that a thread may end after
    the test is over. */
class ThreadEnds : public std::enable_shared_from_this<ThreadEnds>
{
public:
    /** Any thread: counts the calling thread's end, once for each call. */
    void enlist();

    /** Waits, however long it takes, until this many enlisted threads have ended. */
    void waitFor (int count) const;

private:
    void ended();

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    int endedCount = 0;
};
