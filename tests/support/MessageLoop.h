#pragma once

#include <functional>

/** Runs the message loop of a test's main thread, for controls that finish their work
    asynchronously (a combo box reports typed text that way). */
struct MessageLoop
{
    /** Dispatches the messages posted so far and any that arrive within the time. */
    static void runFor (int milliseconds = 20);

    /** Dispatches messages until the condition holds or the time is up; returns the condition. */
    static bool runUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);
};
