#pragma once

#include "engine/SandwichParameterForSerialization.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The output switch's menu: select, difference or mix. Each item's id is the
    outMixMode it chooses; the current one is ticked.
*/
struct OutputSwitchMenu
{
    static juce::PopupMenu build (const SandwichParameterForSerialization&);

    /** Stores a chosen mode; returns false (and changes nothing) for a dismissed menu. */
    static bool handleResult (int itemId, SandwichParameterForSerialization&);
};
