#include "MessageThreadGate.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace
{
    using Clock = std::chrono::steady_clock;

    /** What every gate shares: the message thread, and the render thread the views share. */
    struct SharedState
    {
        std::mutex lock;
        std::condition_variable changed;     // an answer, a close or an abort
        juce::uint64 aborts = 0;             // abortWait calls so far
        juce::uint64 abortsPassed = 0;       // of those, how many the message thread has dispatched past
        Clock::time_point lastRelease;       // when the last entry let the message thread go
        Clock::duration lastHold {};         // and how long it held it
    };

    SharedState& shared()
    {
        static SharedState state;
        return state;
    }

    /** Posted by abortWait: once the message thread runs it, it has finished whatever
        it was doing when the abort came, and entries may wait for it again. */
    struct AbortPassed : public juce::MessageManager::MessageBase
    {
        explicit AbortPassed (juce::uint64 abortNumber) : number (abortNumber) {}

        void messageCallback() override
        {
            auto& s = shared();
            const std::lock_guard lock (s.lock);
            s.abortsPassed = std::max (s.abortsPassed, number);
        }

        const juce::uint64 number;
    };
}

/** Posted by the render thread; the message thread waits in it while the render thread
    is inside. Whichever side moves it out of waiting first decides: held (the message
    thread came) or abandoned (the render thread gave up, and the message thread,
    arriving later, returns at once). The phase changes under the shared lock. */
struct MessageThreadGate::Request : public juce::MessageManager::MessageBase
{
    enum Phase { waiting, held, abandoned };

    void messageCallback() override
    {
        auto& s = shared();

        {
            const std::lock_guard lock (s.lock);

            if (phase != waiting)
                return;

            phase = held;
        }

        s.changed.notify_all();
        released.wait();
    }

    Phase phase = waiting;
    juce::WaitableEvent released;
};

//==============================================================================
MessageThreadGate::MessageThreadGate (std::chrono::milliseconds longestWaitToUse)
    : longestWait (longestWaitToUse)
{
}

MessageThreadGate::ScopedEntry::ScopedEntry (MessageThreadGate& gate)
{
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        heldAlready = true;
        return;
    }

    auto& s = shared();
    std::unique_lock lock (s.lock);
    const auto givesUp = [&] { return gate.closed || s.abortsPassed < s.aborts; };

    // Leave the message thread a turn of its own between two entries.
    if (s.changed.wait_until (lock, s.lastRelease + std::max<Clock::duration> (shortestGap, s.lastHold), givesUp))
        return;

    juce::ReferenceCountedObjectPtr<Request> posted (new Request());
    lock.unlock();

    if (! posted->post())
        return;

    lock.lock();
    ++gate.waitingEntries;
    s.changed.wait_for (lock, gate.longestWait, [&] { return posted->phase != Request::waiting || givesUp(); });
    --gate.waitingEntries;

    // The message thread may have come meanwhile: then it waits in the message, and the
    // entry is had even though the gate gave up.
    if (posted->phase == Request::waiting)
    {
        posted->phase = Request::abandoned;
        return;
    }

    request = posted;
    enteredAt = Clock::now();
}

MessageThreadGate::ScopedEntry::~ScopedEntry()
{
    if (request == nullptr)
        return;

    {
        auto& s = shared();
        const std::lock_guard lock (s.lock);
        s.lastRelease = Clock::now();
        s.lastHold = s.lastRelease - enteredAt;
    }

    request->released.signal();
}

//==============================================================================
bool MessageThreadGate::hasWaitingEntry() const
{
    const std::lock_guard lock (shared().lock);
    return waitingEntries > 0;
}

void MessageThreadGate::close() noexcept
{
    {
        const std::lock_guard lock (shared().lock);
        closed = true;
    }

    abortWait();
}

void MessageThreadGate::abortWait() noexcept
{
    auto& s = shared();
    juce::uint64 number = 0;

    {
        const std::lock_guard lock (s.lock);
        number = ++s.aborts;
    }

    s.changed.notify_all();

    // Without a message loop to pass, nothing is left to wait for.
    if (! (new AbortPassed (number))->post())
    {
        const std::lock_guard lock (s.lock);
        s.abortsPassed = std::max (s.abortsPassed, number);
    }
}
