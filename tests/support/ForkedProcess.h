#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Runs a function in a child process forked from the test process, so that what it
    changes of its process (limits, descriptors, namespaces, a system-call filter, how
    SIGCHLD is handled) stays there. The function must not use GoogleTest's assertions:
    they would count in the child. It says what it saw in the text it returns.
*/
struct ForkedProcess
{
    /** The text the function returned, or how the child ended when it did not return
        ("ended by SIGSYS", "exit code 3"). */
    static juce::String run (const std::function<juce::String()>& body);

    /** Inside a body: makes its process one of user and group 65534 (nobody), for good;
        empty, or why not ("not permitted: ..." when the tests do not run as root). Its
        threads all change; with PR_SET_KEEPCAPS set first, it keeps its capabilities as
        permitted ones. */
    static juce::String becomeNobody();
};
