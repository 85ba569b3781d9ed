#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <string>

/** A one-connection-at-a-time HTTP server on 127.0.0.1 for tests of code that fetches
    from the web. Every request gets the current reply; a held reply waits until the test
    releases it, a silent one never comes. */
class LoopbackHttpServer : private juce::Thread
{
public:
    enum class Mode
    {
        answer,           // the reply at once
        holdUntilRelease, // the reply once release() is called
        silent           // accept, read the request, hang up unanswered on release()
    };

    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    void setReply (int status, const juce::String& body, Mode mode = Mode::answer);
    void setReplyBytes (int status, std::string body, Mode mode = Mode::answer);

    /** Answers every request with the status (a 3xx) and a Location header. */
    void setRedirect (int status, const juce::String& location);

    /** Lets held replies go. */
    void release();

    /** "http://127.0.0.1:<port>/updates.xml" */
    juce::String getAddress() const;

    int getRequestCount() const { return requestCount.load(); }
    juce::String getLastRequestLine() const;

    /** Waits until the count of requests reaches n, however long that takes. */
    void waitForRequests (int n) const;

private:
    void run() override;
    void serve (juce::StreamingSocket& client);
    bool waitForRelease();

    juce::StreamingSocket listener;
    int port = 0;

    juce::CriticalSection lock;
    int replyStatus = 200;
    std::string replyBody;
    juce::String replyHeaders;   // further header lines, each ending in "\r\n"
    Mode replyMode = Mode::answer;
    juce::String lastRequestLine;

    juce::WaitableEvent released { true };
    std::atomic<int> requestCount { 0 };
};
