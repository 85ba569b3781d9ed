#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

/** Lets a render thread paint while the message thread stands still.

    JUCE's fonts, typefaces and glyph caches serve the message thread's painting and
    are not made for a second thread. A view that draws text on its OpenGL render
    thread therefore paints inside a ScopedEntry: the render thread posts a message,
    and once the message thread runs it, the message thread waits in it until the
    render thread has finished the frame. JUCE's own message manager lock works so, and
    like it, it also excludes any thread that holds that lock.

    Unlike MessageManager::Lock, an entry gives up instead of waiting without end:
    when the view is closing, when an abort arrives, or when the message thread has
    not answered within longestWaitMs. The message thread itself waits for the render
    thread when it detaches or hides an OpenGL context (from paths the view cannot
    intercept, such as the host closing the window); the bounded wait is what keeps
    those from dead-locking.

    Threads: ScopedEntry on the render thread only; close and abortWait on any.
*/
class MessageThreadGate
{
    struct Request;

public:
    MessageThreadGate() = default;

    /** Holds the message thread for the lifetime of the entry, if it could be had. */
    class ScopedEntry
    {
    public:
        explicit ScopedEntry (MessageThreadGate&);
        ~ScopedEntry();

        bool isEntered() const noexcept   { return request != nullptr || heldAlready; }

    private:
        MessageThreadGate& gate;
        juce::ReferenceCountedObjectPtr<Request> request;   // the message the message thread waits in
        bool heldAlready = false;                           // this thread is the message thread or holds its lock
        double enteredAtMs = 0.0;

        JUCE_DECLARE_NON_COPYABLE (ScopedEntry)
    };

    /** Every entry from now on fails at once, and a wait in progress ends: call it
        before detaching the context or letting the painted members go. */
    void close() noexcept;

    /** The wait in progress (or, when none is, the next one) gives up. */
    void abortWait() noexcept;

    /** How long an entry waits for a busy message thread before the frame is skipped. */
    static constexpr double longestWaitMs = 50.0;

    /** The least time the message thread runs freely between two entries (of any
        gate: the views share the message thread), and at least as long as the last
        entry held it, so that painting never takes more than about half of the
        message thread's time. */
    static constexpr double shortestGapMs = 2.0;

private:
    bool wait (Request&);

    std::atomic<bool> closed { false };
    std::atomic<bool> abortRequested { false };
};
