/*
 * Checks LevelMatchingMenu as plain functions. build turns the serialized settings into a popup
 * menu, and handleResult applies a chosen item id to the settings and the restart flag. itemsOf
 * flattens the built menu so entries can be compared by index, and the result table covers each
 * item, a dismissed menu and an unknown id.
 */
#include "editor/LevelMatchingMenu.h"

#include <gtest/gtest.h>

namespace
{
    // Only the parts of an item that the tests compare; ids and submenus are dropped.
    struct MenuItem { juce::String text; bool enabled, ticked, header; };

    std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuItem> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            // Separators are skipped so each real item's index stays fixed whatever separators
            // build adds.
            if (! item.isSeparator)
                items.push_back ({ item.text, item.isEnabled, item.isTicked, item.isSectionHeader });
        }

        return items;
    }
}

TEST (LevelMatchingMenu, ItemsFollowContiguousModeAndTarget)
{
    SandwichParameterForSerialization settings;

    // All four flag combinations reuse one settings object, each pass overwriting both flags
    // before building.
    for (bool contiguous : { false, true })
        for (bool targetIsPost : { false, true })
        {
            settings.gainMatchContiguousMode = contiguous;
            settings.gainMatchTargetIsPost = targetIsPost;
            const auto items = itemsOf (LevelMatchingMenu::build (settings));

            // ASSERT ends the pass before the indexed checks could read past a shorter vector.
            ASSERT_EQ (items.size(), 6u);
            EXPECT_EQ (items[0].text, "Contiguous Mode");
            EXPECT_TRUE (items[0].header);
            EXPECT_EQ (items[1].text, contiguous ? "Stop" : "Start");
            EXPECT_EQ (items[2].text, "Reset ");
            EXPECT_EQ (items[2].enabled, contiguous);   // greyed while contiguous mode is off
            EXPECT_EQ (items[3].text, "Target");
            EXPECT_EQ (items[4].text, "Bypassed ");
            EXPECT_EQ (items[4].ticked, ! targetIsPost);
            EXPECT_EQ (items[5].text, "Processed ");
            EXPECT_EQ (items[5].ticked, targetIsPost);
        }
}

TEST (LevelMatchingMenu, ResultsWriteSettingsAndRestartMatching)
{
    struct Case { bool contiguousBefore; int item; bool contiguousAfter; bool targetAfter; bool restart; };
    const Case cases[] = {
        { false, LevelMatchingMenu::toggleContiguousItem, true,  true,  true },    // "Start" switches on and restarts
        { true,  LevelMatchingMenu::toggleContiguousItem, false, true,  false },   // "Stop" without a restart
        { true,  LevelMatchingMenu::resetItem,            true,  true,  true },
        { false, LevelMatchingMenu::targetBypassedItem,   false, false, false },
        { false, LevelMatchingMenu::targetProcessedItem,  false, true,  false },
        { true,  0,                                       true,  true,  false },   // dismissed
        { true,  99,                                      true,  true,  false },
    };

    for (const auto& c : cases)
    {
        SandwichParameterForSerialization settings;
        settings.gainMatchContiguousMode = c.contiguousBefore;
        // The target starts false only for the processed-item row, so choosing either target item
        // makes a visible change. In every other row the target can be seen left at true.
        settings.gainMatchTargetIsPost = c.item == LevelMatchingMenu::targetProcessedItem ? false : true;
        std::atomic<bool> restart { false };

        LevelMatchingMenu::handleResult (c.item, settings, restart);

        EXPECT_EQ ((bool) settings.gainMatchContiguousMode, c.contiguousAfter) << c.item;
        EXPECT_EQ ((bool) settings.gainMatchTargetIsPost, c.targetAfter) << c.item;
        EXPECT_EQ (restart.load(), c.restart) << c.item;
    }
}
