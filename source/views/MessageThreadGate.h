#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>

/** Lets a render thread use JUCE's fonts while the message thread stands still.

    JUCE's fonts, typefaces and glyph caches serve the message thread's painting and
    are not made for a second thread. A view that lays out text on its OpenGL render
    thread therefore does so inside a ScopedEntry: the render thread posts a message,
    and once the message thread runs it, the message thread waits in it until the
    render thread lets it go. Entries are kept short (text layout only, never a frame),
    and like MessageManager::Lock, an entry also excludes any thread that holds that lock.

    Unlike MessageManager::Lock, an entry gives up instead of waiting without end: when
    its gate is closed, when an abort arrives, or when the message thread has not
    answered within the gate's longest wait. The message thread itself waits for the
    render thread when it detaches or hides an OpenGL context (from paths a view cannot
    intercept, such as the host closing the window); close and abortWait, called first,
    end the render thread's wait at once, so that the message thread's wait is short.

    Threads: ScopedEntry on a render thread only; close and abortWait on any.
*/
class MessageThreadGate
{
    struct Request;

public:
    /** How long an entry waits for a busy message thread before it gives up. */
    static constexpr std::chrono::milliseconds defaultLongestWait { 50 };

    explicit MessageThreadGate (std::chrono::milliseconds longestWait = defaultLongestWait);

    /** Holds the message thread for the lifetime of the entry, if it could be had. */
    class ScopedEntry
    {
    public:
        explicit ScopedEntry (MessageThreadGate&);
        ~ScopedEntry();

        bool isEntered() const noexcept   { return request != nullptr || heldAlready; }

    private:
        juce::ReferenceCountedObjectPtr<Request> request;   // the message the message thread waits in
        bool heldAlready = false;                           // this thread is the message thread or holds its lock
        std::chrono::steady_clock::time_point enteredAt;

        JUCE_DECLARE_NON_COPYABLE (ScopedEntry)
    };

    /** Every entry of this gate from now on fails at once, and abortWait's effect on
        all gates follows: call it before detaching the context or letting the members
        the render thread uses go. */
    void close() noexcept;

    /** Any entry waiting now, of any gate, gives up at once, and entries of any gate
        give up until the message thread has dispatched messages again. The views share
        one render thread, which the message thread waits for while it detaches or hides
        any of their contexts; call it first. */
    void abortWait() noexcept;

    /** Whether an entry of this gate waits for the message thread now (posted, not
        yet answered): for a caller that must know a render thread is held up. */
    bool hasWaitingEntry() const;

    /** The least time the message thread runs freely between two entries (of any
        gate: the views share the message thread), and at least as long as the last
        entry held it. */
    static constexpr std::chrono::milliseconds shortestGap { 2 };

private:
    const std::chrono::milliseconds longestWait;
    std::atomic<bool> closed { false };   // under the shared lock when set, so a wait sees it
    int waitingEntries = 0;               // under the shared lock
};
