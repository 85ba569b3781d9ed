/*
 * Pairs this instance with the opposite role in its group through the process-wide slot table. The
 * timer claims a slot by writing a random nonzero id into an empty entry, then watches the partner
 * entry to move between Idle, Waiting and Connected. It releases the slot when the group, the role
 * or suspension changes. Each move stores one word that packs the state with the held group and
 * role, then tells listeners.
 */
#include "Connection.h"
#include "GroupTables.h"

namespace
{
    juce::int64 drawInstanceId (juce::Random& random)
    {
        juce::int64 id = 0;

        // Zero marks an empty slot, so an id of zero would be indistinguishable from no claim.
        while (id == 0)
            id = random.nextInt64();

        return id;
    }
}

Connection::Connection (const SandwichParameterForSerialization& s)
    : settings (s), instanceId (drawInstanceId (random))
{
    startTimer (100);
}

Connection::~Connection()
{
    stopTimer();

    // Only a held slot is cleared, so an idle instance never zeroes another instance's claim.
    if (getState() != connectionIdle && ownedGroup >= 0)
        release();
}

void Connection::addListener (ConnectionStatusListener* listener)
{
    listeners.add (listener);
    // A new listener learns the current state at once rather than waiting for the next change.
    listener->connectionStatusChanged (getState());
}

void Connection::removeListener (ConnectionStatusListener* listener)
{
    listeners.removeAllInstancesOf (listener);
}

Connection::HeldSlot Connection::getHeldSlot() const noexcept
{
    const auto word = state.load (std::memory_order_acquire);
    // Unpacks the word written by moveTo; for example 0x10302 gives state 2, group 3 - 1 = 2,
    // isPre true, and an idle word gives group -1.
    return { (int) (word & 0xff), (int) ((word >> 8) & 0xff) - 1, ((word >> 16) & 1) != 0 };
}

void Connection::timerCallback()
{
    // A pass that releases asks for another, so a group change can reclaim a slot within the same
    // tick.
    while (runPass())
    {
    }
}

bool Connection::runPass()
{
    // The group indexes the tables: a value from anywhere else is kept inside them.
    const auto group = juce::jlimit (0, numGroups - 1, settings.group.get());
    const auto isPre = settings.isPre.get() ? 1 : 0;
    const auto changed = group != lastGroup || isPre != lastIsPre;
    auto& tables = GroupTables::getInstance();
    bool runAgain = false;

    switch (getState())
    {
        case connectionIdle:
        {
            if (suspended.load())
                return false;

            juce::int64 expected = 0;

            // This succeeds only on an empty entry; if another instance holds it, this one stays
            // Idle and retries next tick.
            if (tables.instanceSlots[GroupTables::slotIndex (group, isPre)].compare_exchange_strong (expected, instanceId))
            {
                ownedGroup = group;
                ownedIsPre = isPre;
                moveTo (connectionWaiting);
                runAgain = true;
            }
            break;
        }

        case connectionWaiting:
        case connectionConnected:
        {
            if (changed || suspended.load())
            {
                release();
                moveTo (connectionIdle);
                runAgain = true;
                break;
            }

            const auto partner = tables.instanceSlots[GroupTables::slotIndex (group, isPre == 0)].load();

            if (getState() == connectionWaiting && partner != 0)
            {
                connectedPartnerId = partner;
                moveTo (connectionConnected);
            }
            else if (getState() == connectionConnected && partner != connectedPartnerId)
            {
                // The partner left; one that took its slot since the last tick is connected
                // anew by the next pass, as if a tick had come between the two.
                moveTo (connectionWaiting);
                // Another pass is needed only when a new id already sits in the partner slot.
                runAgain = partner != 0;
            }

            break;
        }

        default:
            break;
    }

    lastGroup = group;
    lastIsPre = isPre;
    return runAgain;
}

void Connection::release()
{
    GroupTables::getInstance().instanceSlots[GroupTables::slotIndex (ownedGroup, ownedIsPre == 1)].exchange (0);
    ownedGroup = -1;
    ownedIsPre = -1;
}

void Connection::moveTo (int newState)
{
    // Group is stored plus one, so group 0 still differs from an idle word; group 3 as pre gives
    // (4 << 8) | (1 << 16).
    const auto held = newState == connectionIdle ? 0u
                                                 : ((juce::uint32) (ownedGroup + 1) << 8) | ((juce::uint32) ownedIsPre << 16);
    state.store ((juce::uint32) newState | held, std::memory_order_release);
    notifyListeners();
}

void Connection::notifyListeners()
{
    const auto current = getState();

    for (auto* listener : listeners)
        listener->connectionStatusChanged (current);
}
