#pragma once

#include "engine/settings/SandwichParameterForSerialization.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The level-matching menu of the match-gain button: contiguous mode on or off, a
    restart while it runs, and which signal the matching scales. Built from the settings
    when it opens; the chosen item is handed back to handleResult.
*/
struct LevelMatchingMenu
{
    enum ItemId
    {
        toggleContiguousItem = 1,
        resetItem,
        targetBypassedItem,
        targetProcessedItem
    };

    static juce::PopupMenu build (const SandwichParameterForSerialization&);

    /** Applies a chosen item; 0 (dismissed) and unknown ids change nothing. */
    static void handleResult (int itemId, SandwichParameterForSerialization&, std::atomic<bool>& resetGainMatchRequest);
};
