#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Counts how often each lag was found, in storage fixed at construction.

    An open-addressing table keyed by lag: adding and clearing never allocate, so the
    audio thread can use it. It holds up to 'capacity' distinct lags between clears;
    a new lag beyond that is not counted (within one rough offset and decimation the
    estimator can only find 4096 distinct lags, so this is several times that).
*/
class LagHistogram
{
public:
    static constexpr int capacity = 16384;

    LagHistogram();
    virtual ~LagHistogram() = default;

    /** Forgets every lag. Costs one step per distinct lag held. */
    void clear() noexcept;

    /** Counts one more finding of the lag; returns its count now, or 0 when the lag
        is new and the table is full. */
    juce::uint64 add (int lag) noexcept;

    /** How often the lag was found since the last clear. */
    juce::uint64 getCount (int lag) const noexcept;

    /** Distinct lags held. */
    int size() const noexcept { return numUsed; }

private:
    static constexpr int slotBits = 15;
    static constexpr int numSlots = 1 << slotBits;   // twice the capacity: at most half full
    static_assert (numSlots == 2 * capacity);

    int findSlot (int lag) const noexcept;

    std::vector<int> lags;             // per slot
    std::vector<juce::uint64> counts;  // per slot; 0 marks a free slot
    std::vector<int> usedSlots;        // the first numUsed entries are the occupied slots
    int numUsed = 0;

    JUCE_DECLARE_NON_COPYABLE (LagHistogram)
};
