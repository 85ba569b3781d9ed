#pragma once

#include "engine/AudioFifoBuffer.h"
#include "GroupCommand.h"
#include "engine/settings/ParameterSharedBetweenBeforeAndAfter.h"
#include "engine/settings/ParameterValues.h"
#include "SharedRecordSlot.h"

/** The process-wide tables through which a pre and a post instance of one group find
    each other and talk: slots, command words, the input switch, the generator record
    and the audio queue. Built on first use, never resized, gone with the module.
*/
class GroupTables
{
public:
    static GroupTables& getInstance();

    /** Entry of instanceSlots: the post half first, then the pre half. */
    static int slotIndex (int group, bool isPre) noexcept { return (isPre ? numGroups : 0) + group; }

    /** Post side: merges a word into the group's pending command bits. */
    void postCommand (int group, juce::int32 word) noexcept;

    /** Post side, message thread: hands the group's pre instance a generator record, then
        the word that tells it to take it up. A group outside the tables is ignored. */
    void publishSharedParameters (int group, const ParameterSharedBetweenBeforeAndAfter&, juce::int32 word) noexcept;

    /** Post side, message thread: tells the group's pre instance whether it plays its
        test signals (true) or passes its input. A group outside the tables is ignored. */
    void publishInputSwitch (int group, bool toGenerator) noexcept;

    /** Pre side, audio thread: takes every pending bit of the group at once. */
    juce::int32 takeCommand (int group) noexcept;

    /** Frames a group's queue holds: a whole host block passes the pre instance before
        the post instance reads any of it, so the queue holds the longest block a host
        plays in one call (over 5 s at 48 kHz), not just one part of it. */
    static constexpr int queueCapacity = 1 << 18;

    std::atomic<juce::int64> instanceSlots[2 * numGroups] {};
    std::atomic<juce::int32> groupCommandWords[numGroups] {};
    std::atomic<juce::int32> groupInputSwitch[numGroups] {};
    SharedRecordSlot<ParameterSharedBetweenBeforeAndAfter> groupSharedParameters[numGroups];
    AudioFifoBuffer groupFifos[numGroups] { AudioFifoBuffer (2, true, queueCapacity), AudioFifoBuffer (2, true, queueCapacity),
                                            AudioFifoBuffer (2, true, queueCapacity), AudioFifoBuffer (2, true, queueCapacity),
                                            AudioFifoBuffer (2, true, queueCapacity), AudioFifoBuffer (2, true, queueCapacity),
                                            AudioFifoBuffer (2, true, queueCapacity), AudioFifoBuffer (2, true, queueCapacity) };

private:
    GroupTables() = default;
    JUCE_DECLARE_NON_COPYABLE (GroupTables)
};
