#include "LagHistogram.h"

LagHistogram::LagHistogram()
    : lags ((size_t) numSlots, 0),
      counts ((size_t) numSlots, 0),
      usedSlots ((size_t) capacity, 0)
{
}

void LagHistogram::clear() noexcept
{
    for (int i = 0; i < numUsed; ++i)
        counts[(size_t) usedSlots[(size_t) i]] = 0;

    numUsed = 0;
}

int LagHistogram::findSlot (int lag) const noexcept
{
    // Fibonacci hashing spreads neighbouring lags; linear probing ends at the lag's
    // slot or at the first free one, and a free one always exists.
    auto slot = (int) (((juce::uint32) lag * 2654435769u) >> (32 - slotBits));

    while (counts[(size_t) slot] != 0 && lags[(size_t) slot] != lag)
        slot = (slot + 1) & (numSlots - 1);

    return slot;
}

juce::uint64 LagHistogram::add (int lag) noexcept
{
    const auto slot = (size_t) findSlot (lag);

    if (counts[slot] == 0)
    {
        if (numUsed == capacity)
            return 0;

        lags[slot] = lag;
        usedSlots[(size_t) numUsed++] = (int) slot;
    }

    return ++counts[slot];
}

juce::uint64 LagHistogram::getCount (int lag) const noexcept
{
    return counts[(size_t) findSlot (lag)];
}
