#include "GroupTables.h"

GroupTables& GroupTables::getInstance()
{
    static GroupTables tables;
    return tables;
}

void GroupTables::postCommand (int group, juce::int32 word) noexcept
{
    // The group comes from stored settings: a foreign one posts nothing.
    if (! juce::isPositiveAndBelow (group, numGroups))
        return;

    auto& entry = groupCommandWords[group];
    auto pending = entry.load (std::memory_order_relaxed);

    // Release: the pre side that takes these bits also sees what was published before them.
    while (! entry.compare_exchange_weak (pending, mergeCommandWords (pending, word),
                                          std::memory_order_acq_rel, std::memory_order_relaxed))
    {
    }
}

void GroupTables::publishSharedParameters (int group, const ParameterSharedBetweenBeforeAndAfter& record,
                                           juce::int32 word) noexcept
{
    if (! juce::isPositiveAndBelow (group, numGroups))
        return;

    // The record first: the word's release makes it visible to whoever takes the word.
    groupSharedParameters[group].write (record);
    postCommand (group, word);
}

void GroupTables::publishInputSwitch (int group, bool toGenerator) noexcept
{
    if (! juce::isPositiveAndBelow (group, numGroups))
        return;

    groupInputSwitch[group].exchange (toGenerator ? 1 : 0);
    postCommand (group, inputSwitchChanged);
}

juce::int32 GroupTables::takeCommand (int group) noexcept
{
    return groupCommandWords[group].exchange (0, std::memory_order_acq_rel);
}
