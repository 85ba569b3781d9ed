#include "support/MessageLoop.h"

#include "views/MessageThreadGate.h"

#include <gtest/gtest.h>

#include <thread>

TEST (MessageThreadGateConcurrency, ARenderThreadIsInsideOnlyWhileTheMessageThreadWaits)
{
    // A plain counter that both threads change: only the gate keeps them apart (a
    // race here is what ThreadSanitizer reports), and no change may be lost.
    MessageThreadGate gate;
    int changes = 0;
    int byMessageThread = 0;
    std::atomic<int> byRenderThread { 0 };
    std::atomic<bool> done { false };

    std::thread render ([&]
    {
        while (byRenderThread < 100)
        {
            const MessageThreadGate::ScopedEntry entry (gate);

            if (entry.isEntered())
            {
                ++changes;
                ++byRenderThread;
            }
        }

        done = true;
    });

    while (! done)
    {
        ++changes;
        ++byMessageThread;
        MessageLoop::runFor (1);
    }

    render.join();
    EXPECT_EQ (changes, byMessageThread + byRenderThread);
}

TEST (MessageThreadGateConcurrency, AClosedGateLetsNoFrameInWhileTheMessageThreadIsFree)
{
    MessageThreadGate gate;
    gate.close();
    std::atomic<int> entered { 0 };
    std::atomic<bool> done { false };

    std::thread render ([&]
    {
        for (int frame = 0; frame < 20; ++frame)
            if (MessageThreadGate::ScopedEntry (gate).isEntered())
                ++entered;

        done = true;
    });

    while (! done)
        MessageLoop::runFor (1);

    render.join();
    EXPECT_EQ (entered.load(), 0);
}

TEST (MessageThreadGateConcurrency, AnAbortTurnsEntriesAwayUntilTheMessageThreadHasDispatched)
{
    // As when a hidden view's context is detached: until the message thread is back in
    // its loop, no frame of any gate waits for it.
    MessageLoop::runFor (1);   // aborts of gates closed before pass
    MessageThreadGate gate, otherGate;
    gate.abortWait();
    bool firstEntered = true, otherEntered = true;

    std::thread ([&]
    {
        firstEntered = MessageThreadGate::ScopedEntry (gate).isEntered();
        otherEntered = MessageThreadGate::ScopedEntry (otherGate).isEntered();
    }).join();

    EXPECT_FALSE (firstEntered);
    EXPECT_FALSE (otherEntered);

    // Once it dispatches again, frames get in.
    std::atomic<bool> done { false };

    std::thread render ([&]
    {
        while (! MessageThreadGate::ScopedEntry (gate).isEntered()) {}
        done = true;
    });

    while (! done)
        MessageLoop::runFor (1);

    render.join();
}

TEST (MessageThreadGateConcurrency, CloseAndAbortEndAWaitInProgressWhileTheMessageThreadDoesNotDispatch)
{
    // As when the message thread detaches or hides a context: it does not dispatch, and
    // waits for the frame, which waits for it. The gate would wait longer than any test
    // runs: only the call ends the wait, and the frame returns while this thread still
    // dispatches nothing.
    struct Case { const char* name; void (*end) (MessageThreadGate&); };
    const Case cases[] = {
        { "close", [] (MessageThreadGate& g) { g.close(); } },
        { "abortWait", [] (MessageThreadGate& g) { g.abortWait(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MessageLoop::runFor (1);   // aborts of gates closed before pass
        MessageThreadGate gate (std::chrono::hours (1));
        bool entered = true;
        std::atomic<bool> returned { false };

        std::thread render ([&]
        {
            entered = MessageThreadGate::ScopedEntry (gate).isEntered();
            returned = true;
        });

        while (! gate.hasWaitingEntry() && ! returned)
            std::this_thread::yield();

        const auto waited = ! returned;
        c.end (gate);
        render.join();
        EXPECT_TRUE (waited);
        EXPECT_FALSE (entered);

        // The frame's message, dispatched late, no longer holds the message thread.
        MessageLoop::runFor (5);
    }
}
