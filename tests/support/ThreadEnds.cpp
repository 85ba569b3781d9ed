/*
 * enlist adds this counter to a thread_local list whose destructor runs at thread exit and calls
 * ended on each entry; waitFor sleeps on the condition variable until enough ends are counted.
 */
#include "ThreadEnds.h"

#include <vector>

void ThreadEnds::enlist()
{
    // A thread's own objects go as it exits, after its function has returned.
    struct AtThreadExit
    {
        ~AtThreadExit()
        {
            for (auto& counter : counters)
                counter->ended();
        }

        std::vector<std::shared_ptr<ThreadEnds>> counters;
    };

    thread_local AtThreadExit atExit;
    // shared_from_this needs the object to be owned by a shared_ptr, and the copy kept here holds
    // the counter alive until the thread exits.
    atExit.counters.push_back (shared_from_this());
}

void ThreadEnds::waitFor (int count) const
{
    std::unique_lock<std::mutex> guard (lock);
    changed.wait (guard, [this, count] { return endedCount >= count; });
}

void ThreadEnds::ended()
{
    const std::lock_guard<std::mutex> guard (lock);
    ++endedCount;
    changed.notify_all();
}
