#include "GroupTables.h"

GroupTables& GroupTables::getInstance()
{
    static GroupTables tables;
    return tables;
}

void GroupTables::postCommand (int group, juce::int32 word) noexcept
{
    auto& entry = groupCommandWords[group];
    auto pending = entry.load (std::memory_order_relaxed);

    // Release: the pre side that takes these bits also sees what was published before them.
    while (! entry.compare_exchange_weak (pending, mergeCommandWords (pending, word),
                                          std::memory_order_acq_rel, std::memory_order_relaxed))
    {
    }
}

juce::int32 GroupTables::takeCommand (int group) noexcept
{
    return groupCommandWords[group].exchange (0, std::memory_order_acq_rel);
}
