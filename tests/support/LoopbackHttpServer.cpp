#include "LoopbackHttpServer.h"

#include <sys/socket.h>

namespace
{
    // The client may hang up after reading as much as it wants: no SIGPIPE for that.
    void sendAll (juce::StreamingSocket& socket, const std::string& bytes)
    {
        size_t sent = 0;

        while (sent < bytes.size())
        {
            const auto n = ::send (socket.getRawSocketHandle(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);

            if (n <= 0)
                return;

            sent += (size_t) n;
        }
    }
}

LoopbackHttpServer::LoopbackHttpServer() : juce::Thread ("LoopbackHttpServer")
{
    listener.createListener (0, "127.0.0.1");
    port = listener.getBoundPort();
    startThread();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    signalThreadShouldExit();
    released.signal();
    listener.close();
    stopThread (5000);
}

void LoopbackHttpServer::setReply (int status, const juce::String& body, Mode mode)
{
    setReplyBytes (status, body.toStdString(), mode);
}

void LoopbackHttpServer::setReplyBytes (int status, std::string body, Mode mode)
{
    const juce::ScopedLock sl (lock);
    replyStatus = status;
    replyBody = std::move (body);
    replyMode = mode;
    replyHeaders = {};
    released.reset();
}

void LoopbackHttpServer::setRedirect (int status, const juce::String& location)
{
    setReplyBytes (status, {});
    const juce::ScopedLock sl (lock);
    replyHeaders = "Location: " + location + "\r\n";
}

void LoopbackHttpServer::release()
{
    released.signal();
}

juce::String LoopbackHttpServer::getAddress() const
{
    return "http://127.0.0.1:" + juce::String (port) + "/updates.xml";
}

juce::String LoopbackHttpServer::getLastRequestLine() const
{
    const juce::ScopedLock sl (lock);
    return lastRequestLine;
}

void LoopbackHttpServer::waitForRequests (int n) const
{
    while (requestCount.load() < n)
        juce::Thread::sleep (5);
}

bool LoopbackHttpServer::waitForRelease()
{
    while (! threadShouldExit())
        if (released.wait (50))
            return ! threadShouldExit();

    return false;
}

void LoopbackHttpServer::run()
{
    while (! threadShouldExit())
    {
        if (listener.waitUntilReady (true, 50) != 1)
            continue;

        if (std::unique_ptr<juce::StreamingSocket> client { listener.waitForNextConnection() })
            serve (*client);
    }
}

void LoopbackHttpServer::serve (juce::StreamingSocket& client)
{
    juce::MemoryBlock request;

    while (! threadShouldExit() && ! request.toString().contains ("\r\n\r\n"))
    {
        if (client.waitUntilReady (true, 50) != 1)
            continue;

        char buffer[1024];
        const auto got = client.read (buffer, (int) sizeof (buffer), false);

        if (got <= 0)
            return;

        request.append (buffer, (size_t) got);
    }

    int status;
    std::string body;
    juce::String headers;
    Mode mode;

    {
        const juce::ScopedLock sl (lock);
        lastRequestLine = request.toString().upToFirstOccurrenceOf ("\r\n", false, false);
        status = replyStatus;
        body = replyBody;
        headers = replyHeaders;
        mode = replyMode;
    }

    ++requestCount;

    // A silent server hangs up unanswered once released.
    if (mode != Mode::answer && (! waitForRelease() || mode == Mode::silent))
        return;

    const auto head = "HTTP/1.1 " + juce::String (status) + (status == 200 ? " OK" : " Error") + "\r\n"
                      + headers
                      + "Content-Type: application/xml\r\n"
                      + "Content-Length: " + juce::String ((juce::int64) body.size()) + "\r\n"
                      + "Connection: close\r\n\r\n";
    sendAll (client, head.toStdString() + body);
}
