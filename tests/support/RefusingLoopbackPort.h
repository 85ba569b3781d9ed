#pragma once

#include <juce_core/juce_core.h>

/** A port on 127.0.0.1 that refuses every connection, as a machine offline or a server
    that is down does: bound, so no other socket can take it while the object lives,
    and never listening. */
class RefusingLoopbackPort
{
public:
    RefusingLoopbackPort();
    ~RefusingLoopbackPort();

    /** "http://127.0.0.1:<port>/updates.xml" */
    juce::String getAddress() const;

private:
    int socket = -1;
    int port = 0;

    JUCE_DECLARE_NON_COPYABLE (RefusingLoopbackPort)
};
