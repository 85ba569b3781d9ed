#pragma once

#include "ConnectionStatusListener.h"
#include "engine/settings/SandwichParameterForSerialization.h"

#include <juce_events/juce_events.h>

/** Registers one instance in the process-wide group tables and pairs it with the
    instance of the other role in the same group.

    The timer (message thread) claims and releases the instance's slot and moves the
    state; the audio thread reads one atomic word that holds the state together with
    the group and role of the slot actually held, so a block never acts for a group or
    role the instance does not own.
*/
class Connection : public juce::Timer
{
public:
    /** What the audio thread may act on: the state and the slot that goes with it. */
    struct HeldSlot
    {
        int state = connectionIdle;
        int group = -1;
        bool isPre = false;
    };

    explicit Connection (const SandwichParameterForSerialization& settings);
    ~Connection() override;

    void addListener (ConnectionStatusListener*);
    void removeListener (ConnectionStatusListener*);

    /** Runs state-machine passes until one changes nothing. */
    void timerCallback() override;

    int getState() const noexcept { return getHeldSlot().state; }
    HeldSlot getHeldSlot() const noexcept;

    /** True while the host bypasses the instance: it then holds no slot. Written by the
        bypass detector from the audio thread or its timer. */
    std::atomic<bool> suspended { true };

private:
    bool runPass();
    void release();
    void moveTo (int newState);
    void notifyListeners();

    const SandwichParameterForSerialization& settings;

    // State in bits 0-7, held group + 1 in bits 8-15, held role (1 = pre) in bit 16.
    std::atomic<juce::uint32> state { connectionIdle };

    juce::Random random;
    const juce::int64 instanceId;
    int lastGroup = -1, lastIsPre = -1;     // message thread only
    int ownedGroup = -1, ownedIsPre = -1;   // message thread only
    juce::int64 connectedPartnerId = 0;     // message thread only: the partner slot's id when Connected
    juce::Array<ConnectionStatusListener*> listeners;

    JUCE_DECLARE_NON_COPYABLE (Connection)
};
