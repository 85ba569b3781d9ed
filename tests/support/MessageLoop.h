#pragma once

#include <functional>

/** Runs the message loop of a test's main thread, for controls that finish their work
    asynchronously (a combo box reports typed text that way). */
struct MessageLoop
{
    /** Dispatches the messages posted so far and any that arrive within the time. */
    static void runFor (int milliseconds = 20);

    /** Dispatches messages until the condition holds, however long that takes: a wait
        follows its event, and ctest's timeout ends one for an event that never comes. */
    static void runUntil (const std::function<bool()>& condition);

    /** The same within a time, for a benchmark that tries again what a moment did not
        bring (a menu that closed without taking the choice); returns the condition. Tests
        use the form above. */
    static bool runUntil (const std::function<bool()>& condition, int timeoutMilliseconds);
};
