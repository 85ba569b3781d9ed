/*
 * Tests an integer combo box that always holds the items 1 to 8, each shown as a prefix, the
 * number and a suffix, and the generic ComboBoxWithValue it builds on. A value arrives in one of
 * three ways: selectValue from code, which reported nothing in any case here; setSelectedId, as on
 * a user's pick; or text typed into the editable label. The last two reach onValueChange only
 * after the message loop has run. A ComboBoxWithValue with a valueToText converter adds unknown
 * values as new items, and one without a converter refuses them.
 */
#include "controls/IntegerValueComboBox.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    /** Types a text into the combo box's editable label, as the user does, and lets the
        box's asynchronous change report arrive. */
    void type (juce::ComboBox& box, const juce::String& text)
    {
        // The box's editable label is taken to be its first child; a failed ASSERT here returns
        // from this helper only, so the calling test goes on.
        auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
        ASSERT_NE (label, nullptr);
        // A synchronous notification hands the text to the combo box at once, before the loop
        // runs.
        label->setText (text, juce::sendNotificationSync);
        MessageLoop::runFor();
    }
}

TEST (IntegerValueComboBox, HoldsTheGroupsOneToEightAndSelectsNothing)
{
    // The second argument is the suffix: empty here, " ch" below.
    IntegerValueComboBox box ("Gr#", {});

    ASSERT_EQ (box.getNumItems(), 8);

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (box.getItemId (i), i + 1);
        EXPECT_EQ (box.getItemText (i), "Gr#" + juce::String (i + 1));
        // getItems keeps each item's value in id order, so index i holds value i + 1.
        EXPECT_EQ (box.getItems()[(size_t) i].value, i + 1);
    }

    // Id 0 is the combo box's "nothing selected".
    EXPECT_EQ (box.getSelectedId(), 0);

    IntegerValueComboBox withSuffix ("", " ch");
    EXPECT_EQ (withSuffix.getItemText (2), "3 ch");
}

TEST (IntegerValueComboBox, SelectValueShowsKnownValuesWithoutReportingAndRefusesOthers)
{
    struct Case { int value; bool select; bool result; int selectedId; };

    // Trace: 3 selects id 3; 5 without select leaves id 3; 9 and 0 lie outside 1 to 8 and are
    // neither added nor selected; 8 selects id 8. The result, whether an item was added, stays
    // false because all eight already exist.
    const Case cases[] =
    {
        { 3, true,  false, 3 },
        { 5, false, false, 3 },   // known, not selected: nothing changes
        { 9, true,  false, 3 },   // outside 1 to 8: nothing added
        { 0, true,  false, 3 },
        { 8, true,  false, 8 },
    };

    IntegerValueComboBox box ("Gr#", {});
    int reports = 0;
    box.onValueChange = [&] (const int&) { ++reports; };

    for (const auto& c : cases)
    {
        EXPECT_EQ (box.selectValue (c.value, c.select), c.result) << "value " << c.value;
        EXPECT_EQ (box.getSelectedId(), c.selectedId) << "value " << c.value;
    }

    // Lets any asynchronous report arrive before the count is checked.
    MessageLoop::runFor();
    EXPECT_EQ (reports, 0);
    EXPECT_EQ (box.getNumItems(), 8);
}

TEST (IntegerValueComboBox, ReportsThePickedItem)
{
    IntegerValueComboBox box ("Gr#", {});
    std::vector<int> reports;
    box.onValueChange = [&] (const int& value) { reports.push_back (value); };

    box.setSelectedId (5);   // as the item list does when the user picks
    MessageLoop::runFor();

    EXPECT_EQ (reports, std::vector<int> { 5 });
}

TEST (IntegerValueComboBox, TypedTextIsReadAsAValue)
{
    struct Case { const char* typed; std::vector<int> reports; int selectedId; const char* shown; };

    const Case cases[] =
    {
        { "Gr#5",          { 5 }, 5, "Gr#5" },
        { "5",             { 5 }, 5, "Gr#5" },
        { "3x",            { 3 }, 3, "Gr#3" },
        { " 7",            { 7 }, 7, "Gr#7" },
        { "Gr#12",         {},    0, "Gr#12" },   // refused: the typed text stays
        { "abc",           {},    0, "abc" },
        { "-2",            {},    0, "-2" },
        { "Gr#4294967301", {},    0, "Gr#4294967301" },   // 2^32 + 5 must not read as 5
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // A fresh box per case, so an earlier selection cannot show through.
        IntegerValueComboBox box ("Gr#", {});
        box.setEditableText (true);
        std::vector<int> reports;
        box.onValueChange = [&] (const int& value) { reports.push_back (value); };

        // Leading digits are read: "3x" gives 3 and " 7" gives 7, and the shown text becomes the
        // item's own text.
        type (box, c.typed);

        EXPECT_EQ (reports, c.reports);
        EXPECT_EQ (box.getSelectedId(), c.selectedId);
        EXPECT_EQ (box.getText(), juce::String (c.shown));
    }
}

TEST (ComboBoxWithValue, AConverterThatAcceptsAnyValueAddsItemsWithGrowingIds)
{
    ComboBoxWithValue<int> box;
    box.valueToText = [] (const int& value, juce::String& text)
    {
        text = value == 0 ? juce::String() : "x" + juce::String (value);
        return true;
    };

    struct Case { int value; bool select; bool added; int selectedId; int numComboItems; };

    // Ids grow by one per added value: 42 gets 1, 7 gets 2, 0 takes 3 though it has no combo item,
    // so -3 gets 4 while the combo box holds 3 items.
    const Case cases[] =
    {
        { 42, true,  true,  1, 1 },
        { 7,  false, true,  1, 2 },
        { 42, false, false, 1, 2 },
        { 7,  true,  false, 2, 2 },
        { 0,  false, true,  2, 2 },   // kept as a value, but an empty text is no combo box item
        { -3, true,  true,  4, 3 },   // ids keep growing past the empty one
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("value " + std::to_string (c.value));
        EXPECT_EQ (box.selectValue (c.value, c.select), c.added);
        EXPECT_EQ (box.getSelectedId(), c.selectedId);
        EXPECT_EQ (box.getNumItems(), c.numComboItems);
    }

    // getItems keeps all four values, the empty-text one included, unlike getNumItems.
    ASSERT_EQ (box.getItems().size(), 4u);
    EXPECT_EQ (box.getItems()[3].id, 4);
    EXPECT_EQ (box.getItems()[3].text, "x-3");

    // Without a converter nothing new can be added.
    ComboBoxWithValue<int> plain;
    EXPECT_FALSE (plain.selectValue (1, true));
    EXPECT_EQ (plain.getNumItems(), 0);
}
