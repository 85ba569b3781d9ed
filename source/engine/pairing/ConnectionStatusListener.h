#pragma once

/** Pairing states of a Connection. */
enum ConnectionState
{
    connectionIdle      = 0,   // "Idle": no slot held
    connectionWaiting   = 1,   // "Wait for opposit instance": own slot held, partner absent
    connectionConnected = 2    // "Connected"
};

/** Told of every change of a Connection's state, on the message thread. */
class ConnectionStatusListener
{
public:
    virtual ~ConnectionStatusListener() = default;
    virtual void connectionStatusChanged (int state) = 0;
};
