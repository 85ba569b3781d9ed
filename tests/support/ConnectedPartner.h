#pragma once

#include "engine/VarnicAudioProcessor.h"

/** The other half of a pair for an instance under test: an instance of the opposite role
    in the same group, connected with it on construction. No block runs after the
    connection, so what the post side published on connecting waits in the group tables.
    Both instances' timers are stopped: the pairing stays as it is until the test ticks. */
class ConnectedPartner
{
public:
    /** The instance keeps its layout when it has been prepared, else gets this one. */
    explicit ConnectedPartner (VarnicAudioProcessor& instance, double sampleRate = 48000.0, int blockSize = 512);

    VarnicAudioProcessor partner;
};
