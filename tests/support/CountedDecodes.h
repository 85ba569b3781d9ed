#pragma once

#include "ThreadEnds.h"

#include <atomic>
#include <memory>

/** While it exists, the thread of every decode is counted as it opens its file, so
    that a test can wait until all of them have ended (their children ended too). */
class CountedDecodes
{
public:
    CountedDecodes();
    ~CountedDecodes();

    /** Stops counting, then waits, however long it takes, until every counted decode's
        thread has ended. */
    void waitForAll();

private:
    const std::shared_ptr<ThreadEnds> ends = std::make_shared<ThreadEnds>();
    const std::shared_ptr<std::atomic<int>> started = std::make_shared<std::atomic<int>> (0);
};
