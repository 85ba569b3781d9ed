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

TEST (MessageThreadGateConcurrency, AnAbortSkipsOneFrameOnly)
{
    MessageThreadGate gate;
    gate.abortWait();
    std::atomic<bool> firstEntered { true };
    std::atomic<bool> done { false };

    std::thread render ([&]
    {
        firstEntered = MessageThreadGate::ScopedEntry (gate).isEntered();

        // A later frame gets in once the message thread answers.
        while (! MessageThreadGate::ScopedEntry (gate).isEntered()) {}

        done = true;
    });

    while (! done)
        MessageLoop::runFor (1);

    render.join();
    EXPECT_FALSE (firstEntered.load());
}

TEST (MessageThreadGateConcurrency, AMessageThreadWaitingForTheRenderThreadEndsItsWaitByClosing)
{
    // As when the message thread detaches a context: it does not dispatch, and waits
    // for the frame, which waits for it. Closing the gate ends the frame's wait.
    MessageThreadGate gate;
    std::atomic<bool> started { false };
    bool entered = true;

    std::thread render ([&]
    {
        started = true;
        entered = MessageThreadGate::ScopedEntry (gate).isEntered();
    });

    while (! started) {}

    gate.close();
    render.join();
    EXPECT_FALSE (entered);

    // The frame's message, dispatched late, no longer holds the message thread.
    MessageLoop::runFor (5);
}
