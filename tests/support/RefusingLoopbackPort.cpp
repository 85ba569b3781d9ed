#include "RefusingLoopbackPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

RefusingLoopbackPort::RefusingLoopbackPort() : socket (::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // sin_port left at 0 asks the system for a free port; getsockname then reads back which one it
    // chose.
    socklen_t length = sizeof (address);

    // A test without its refusing port must stop rather than connect somewhere else.
    if (socket < 0
        || ::bind (socket, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::getsockname (socket, reinterpret_cast<sockaddr*> (&address), &length) != 0)
    {
        if (socket >= 0)
            ::close (socket);

        throw std::runtime_error ("cannot bind a loopback port");
    }

    port = ntohs (address.sin_port);
}

RefusingLoopbackPort::~RefusingLoopbackPort()
{
    ::close (socket);
}

juce::String RefusingLoopbackPort::getAddress() const
{
    return "http://127.0.0.1:" + juce::String (port) + "/updates.xml";
}
