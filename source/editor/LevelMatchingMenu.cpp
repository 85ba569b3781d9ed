/*
 * Builds the match-gain menu from the settings each time it opens and applies the chosen id back
 * to them; a reset is not performed here but raised on the atomic request flag.
 */
#include "LevelMatchingMenu.h"

juce::PopupMenu LevelMatchingMenu::build (const SandwichParameterForSerialization& settings)
{
    const bool contiguous = settings.gainMatchContiguousMode;
    const bool targetIsPost = settings.gainMatchTargetIsPost;

    juce::PopupMenu menu;
    menu.addSectionHeader ("Contiguous Mode");
    menu.addItem (toggleContiguousItem, contiguous ? "Stop" : "Start", true, false);
    // Reset is greyed out unless contiguous mode runs; the target items tick whichever of the two
    // is current.
    menu.addItem (resetItem, "Reset ", contiguous, false);
    menu.addSeparator();
    menu.addSectionHeader ("Target");
    menu.addItem (targetBypassedItem, "Bypassed ", true, ! targetIsPost);
    menu.addItem (targetProcessedItem, "Processed ", true, targetIsPost);
    return menu;
}

void LevelMatchingMenu::handleResult (int itemId, SandwichParameterForSerialization& settings,
                                      std::atomic<bool>& resetGainMatchRequest)
{
    switch (itemId)
    {
        case toggleContiguousItem:
            settings.gainMatchContiguousMode = ! settings.gainMatchContiguousMode;

            // Turning contiguous mode on also raises a reset so matching starts afresh; turning it
            // off raises nothing.
            if (settings.gainMatchContiguousMode)
                resetGainMatchRequest.exchange (true);
            break;

        case resetItem:            resetGainMatchRequest.exchange (true); break;
        case targetBypassedItem:   settings.gainMatchTargetIsPost = false; break;
        case targetProcessedItem:  settings.gainMatchTargetIsPost = true; break;
        default:                   break;
    }
}
