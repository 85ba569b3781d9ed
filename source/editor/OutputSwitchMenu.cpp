/*
 * Builds the output-mix menu and stores a chosen id as the outMixMode, since ids and modes are the
 * same numbers.
 */
#include "OutputSwitchMenu.h"

juce::PopupMenu OutputSwitchMenu::build (const SandwichParameterForSerialization& settings)
{
    const int current = settings.outMixMode;

    juce::PopupMenu menu;
    menu.addItem (outMixSelect, "Select", true, current == outMixSelect);
    menu.addItem (outMixDifference, "Diff ", true, current == outMixDifference);
    menu.addItem (outMixMix, "Mix ", true, current == outMixMix);
    return menu;
}

bool OutputSwitchMenu::handleResult (int itemId, SandwichParameterForSerialization& settings)
{
    // Any other id, such as 0 from a dismissed menu, is rejected.
    if (itemId != outMixSelect && itemId != outMixMix && itemId != outMixDifference)
        return false;

    settings.outMixMode = itemId;
    return true;
}
