#include "MessageThreadGate.h"

#include <algorithm>
#include <cmath>

namespace
{
    double nowMs() noexcept
    {
        return juce::Time::getMillisecondCounterHiRes();
    }

    // When the last entry of any gate let the message thread go, and how long it held it.
    std::atomic<double> lastReleaseMs { 0.0 };
    std::atomic<double> lastHoldMs { 0.0 };
}

/** Posted by the render thread; the message thread waits in it while the render
    thread paints. Whichever side moves it out of waiting first decides: held (the
    message thread came) or abandoned (the render thread gave up, and the message
    thread, arriving later, returns at once). */
struct MessageThreadGate::Request : public juce::MessageManager::MessageBase
{
    enum Phase { waiting, held, abandoned };

    void messageCallback() override
    {
        auto expected = (int) waiting;

        if (! phase.compare_exchange_strong (expected, (int) held))
            return;

        answered.signal();
        released.wait();
    }

    std::atomic<int> phase { waiting };
    juce::WaitableEvent answered, released;
};

//==============================================================================
MessageThreadGate::ScopedEntry::ScopedEntry (MessageThreadGate& gateToUse)
    : gate (gateToUse)
{
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        heldAlready = true;
        return;
    }

    if (gate.closed || gate.abortRequested.exchange (false))
        return;

    // Leave the message thread a turn of its own between two frames.
    const auto resumeAt = lastReleaseMs.load() + std::max (shortestGapMs, lastHoldMs.load());

    if (const auto gap = resumeAt - nowMs(); gap > 0.0)
        juce::Thread::sleep ((int) std::ceil (gap));

    juce::ReferenceCountedObjectPtr<Request> posted (new Request());

    if (! posted->post())
        return;

    if (gate.wait (*posted))
    {
        request = posted;
        enteredAtMs = nowMs();
    }
}

MessageThreadGate::ScopedEntry::~ScopedEntry()
{
    if (request == nullptr)
        return;

    const auto releasedAtMs = nowMs();
    lastHoldMs = releasedAtMs - enteredAtMs;
    lastReleaseMs = releasedAtMs;
    request->released.signal();
}

//==============================================================================
bool MessageThreadGate::wait (Request& posted)
{
    const auto giveUpAt = nowMs() + longestWaitMs;

    while (! posted.answered.wait (1))
    {
        if (closed || abortRequested.exchange (false) || nowMs() >= giveUpAt)
        {
            auto expected = (int) Request::waiting;

            if (posted.phase.compare_exchange_strong (expected, (int) Request::abandoned))
                return false;

            break;   // the message thread took it meanwhile and waits in it now
        }
    }

    return true;
}

void MessageThreadGate::close() noexcept
{
    closed = true;
}

void MessageThreadGate::abortWait() noexcept
{
    abortRequested = true;
}
