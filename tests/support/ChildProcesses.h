#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The test process's own child processes, as the system lists them (a child that has
    ended and not been reaped is still listed), and what the system says of one. */
struct ChildProcesses
{
    static std::vector<int> list();

    /** Waits, however long it takes, until a child is listed; returns the first. */
    static int waitForOne();

    /** Waits, however long it takes, until this child is no longer listed: ended and reaped. */
    static void waitUntilGone (int pid);

    /** A line of /proc/<pid>/status ("Seccomp:\t2"), or empty. */
    static juce::String statusLine (int pid, const juce::String& key);

    /** A line of /proc/<pid>/limits ("Max cpu time  10  11  seconds"), or empty. */
    static juce::String limitLine (int pid, const juce::String& name);

    /** A stand-in for the decoder program in this folder: a shell script of these lines. */
    static juce::File script (const juce::File& folder, const juce::String& name, const juce::String& body);
};
