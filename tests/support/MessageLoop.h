#pragma once

/** Runs the message loop of a test's main thread, for controls that finish their work
    asynchronously (a combo box reports typed text that way). */
struct MessageLoop
{
    /** Dispatches the messages posted so far and any that arrive within the time. */
    static void runFor (int milliseconds = 20);
};
