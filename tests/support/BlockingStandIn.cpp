/*
 * One mutex guards the count of threads inside block() and the released flag. Every change is
 * announced on one condition variable, which block, waitUntilBlocked and the destructor wait on.
 */
#include "BlockingStandIn.h"

BlockingStandIn::~BlockingStandIn()
{
    // A released thread may not have left yet: it still uses the lock.
    std::unique_lock<std::mutex> guard (lock);
    released = true;
    changed.notify_all();
    changed.wait (guard, [this] { return threadsInside == 0; });
}

void BlockingStandIn::block()
{
    std::unique_lock<std::mutex> guard (lock);
    ++threadsInside;
    changed.notify_all();
    // Once released, this wait returns at once, so later callers pass straight through.
    changed.wait (guard, [this] { return released; });
    --threadsInside;
    changed.notify_all();
}

void BlockingStandIn::waitUntilBlocked() const
{
    std::unique_lock<std::mutex> guard (lock);
    changed.wait (guard, [this] { return threadsInside > 0; });
}

bool BlockingStandIn::isBlocking() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return threadsInside > 0 && ! released;
}

void BlockingStandIn::release()
{
    const std::lock_guard<std::mutex> guard (lock);
    released = true;
    changed.notify_all();
}

SandboxedDecoder::StreamSource BlockingStandIn::streamSourceBlockingOn (const juce::String& fileName)
{
    return [self = shared_from_this(), fileName] (const juce::File& file, juce::String& whyNot)
    {
        if (file.getFileName() == fileName)
            self->block();

        return SandboxedDecoder::openRegularFile (file, whyNot);
    };
}
