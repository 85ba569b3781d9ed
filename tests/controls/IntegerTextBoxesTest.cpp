/*
 * Tests the integer text box with limits and its composite with up/down arrows. Typed text reaches
 * the value only on Return: press runs the message loop afterwards, and the checks then read
 * getValue, getText and the values passed to onValueChange. Refused input restores the text of the
 * current value. setValue, the initial value and the arrow buttons are checked against the limits.
 * The composite's layout is checked at two zoom levels.
 */
#include "controls/TextEditorWithMinMaxIntWithUpDownButton.h"
#include "support/CommonBarModelComponent.h"
#include "support/MessageLoop.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
    /** A key press as the text editor gets it; it answers Return and Escape through the
        message loop. */
    void press (TextEditorWithMinMaxInt& box, const juce::KeyPress& key)
    {
        box.keyPressed (key);
        // Without running the loop, the checks would run before the editor has acted on the key.
        MessageLoop::runFor();
    }

    void typeAndPress (TextEditorWithMinMaxInt& box, const juce::String& text, const juce::KeyPress& key)
    {
        // The true argument sends a text-change message, as typing would, before the key is
        // pressed.
        box.setText (text, true);
        press (box, key);
    }

    const juce::KeyPress returnKey (juce::KeyPress::returnKey);
}

TEST (TextEditorWithMinMaxInt, ReturnCommitsTypedValuesWithinTheLimits)
{
    // Showing 5 with the prefix "#" and the suffix "ms".
    struct Case { int min, max; const char* typed; int value; std::vector<int> reports; };

    const Case cases[] =
    {
        { 1, 10, "#7ms",          7, { 7 } },
        { 1, 10, "#7",            7, { 7 } },
        { 0, 10, "7ms",           0, { 0 } },   // the 7 stands where the prefix is skipped
        { 1, 10, "7ms",           5, {} },      // ... which gives 0: outside [1, 10]
        { 1, 10, "#12ms",         5, {} },
        { 1, 10, "#abc",          5, {} },      // no digits give 0
        { 0, 10, "#abc",          0, { 0 } },
        { 1, 10, "",              5, {} },
        { -5, 10, "#-3ms",       -3, { -3 } },
        { 1, 10, "# 9",           9, { 9 } },   // white space before the number
        { 1, 10, "#4294967301",   5, {} },      // 2^32 + 5 must not read as 5
        { 1, 10, "#10",          10, { 10 } },
        { 1, 10, "#1",            1, { 1 } },
        { 1, 10, "#5",            5, { 5 } },   // the same value is still reported
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.min) + ".." + juce::String (c.max) + " typed " + c.typed);
        TextEditorWithMinMaxInt box (c.min, c.max, 5, "#", "ms");
        std::vector<int> reports;
        box.onValueChange = [&] (int value) { reports.push_back (value); };
        // Every case starts from 5 shown as prefix, value, suffix.
        ASSERT_EQ (box.getText(), "#5ms");

        // Each case either commits a value within [min, max], reported even when unchanged, or is
        // refused with no report.
        typeAndPress (box, c.typed, returnKey);

        EXPECT_EQ (box.getValue(), c.value);
        EXPECT_EQ (reports, c.reports);
        EXPECT_EQ (box.getText(), "#" + juce::String (c.value) + "ms");   // a refused entry shows the old value
    }
}

// Escape, Tab and losing focus leave the value at 5 and report nothing, though the typed "7" stays
// shown. A later Return alone commits that shown text.
TEST (TextEditorWithMinMaxInt, OnlyReturnCommits)
{
    TextEditorWithMinMaxInt box (1, 10, 5, {}, {});
    int reports = 0;
    box.onValueChange = [&] (int) { ++reports; };

    typeAndPress (box, "7", juce::KeyPress (juce::KeyPress::escapeKey));
    typeAndPress (box, "7", juce::KeyPress (juce::KeyPress::tabKey));
    box.focusLost (juce::Component::focusChangedByMouseClick);

    EXPECT_EQ (box.getValue(), 5);
    EXPECT_EQ (box.getText(), "7");   // stays shown until Return
    EXPECT_EQ (reports, 0);

    press (box, returnKey);
    EXPECT_EQ (box.getValue(), 7);
    EXPECT_EQ (reports, 1);
}

// Once set, the converters replace the prefix and suffix. 25 shows as "2.5 s". Typing "12.3" reads
// as roundToInt(123.0) = 123, which is shown again through valueToText as "12.3 s".
TEST (TextEditorWithMinMaxInt, ConvertersReplaceTheDefaultTextAndReading)
{
    TextEditorWithMinMaxInt box (0, 1000, 0, "x", "y");
    box.valueToText = [] (int value) { return juce::String (value / 10) + "." + juce::String (value % 10) + " s"; };
    box.textToValue = [] (const juce::String& text) { return juce::roundToInt (text.getDoubleValue() * 10.0); };

    EXPECT_TRUE (box.setValue (25, false));
    EXPECT_EQ (box.getText(), "2.5 s");

    typeAndPress (box, "12.3", returnKey);
    EXPECT_EQ (box.getValue(), 123);
    EXPECT_EQ (box.getText(), "12.3 s");
}

// One box is shared by all cases, so each case starts from the value the previous one left. For
// example, 11 is refused while 8 from the case before remains. setValue returns whether the value
// was accepted. It reports only when the value was accepted and notification was requested.
TEST (TextEditorWithMinMaxInt, SetValueRefusesValuesOutsideTheLimitsAndNotifiesOnRequest)
{
    struct Case { int value; bool notify; bool accepted; int shown; std::vector<int> reports; };

    const Case cases[] =
    {
        { 7,  false, true,  7, {} },
        { 8,  true,  true,  8, { 8 } },
        { 11, true,  false, 8, {} },
        { 0,  true,  false, 8, {} },
        { 1,  true,  true,  1, { 1 } },
    };

    TextEditorWithMinMaxInt box (1, 10, 5, {}, {});

    for (const auto& c : cases)
    {
        std::vector<int> reports;
        box.onValueChange = [&] (int value) { reports.push_back (value); };

        EXPECT_EQ (box.setValue (c.value, c.notify), c.accepted) << c.value;
        EXPECT_EQ (box.getValue(), c.shown);
        EXPECT_EQ (box.getText(), juce::String (c.shown));
        EXPECT_EQ (reports, c.reports);
    }
}

TEST (TextEditorWithMinMaxInt, InitialValueOutsideTheLimitsStartsAtTheNearestLimit)
{
    struct Case { int min, max, initial, expected; };

    // An initial value outside [min, max] is clamped: 50 becomes 10 and -3 becomes 1. Values
    // inside, including a limit itself, are kept.
    for (const auto& c : { Case { 1, 10, 50, 10 }, Case { 1, 10, -3, 1 }, Case { 0, 1000, 0, 0 }, Case { 1, 10, 5, 5 } })
    {
        TextEditorWithMinMaxInt box (c.min, c.max, c.initial, "n=", {});
        EXPECT_EQ (box.getValue(), c.expected);
        EXPECT_EQ (box.getText(), "n=" + juce::String (c.expected));
    }
}

// With a 40-high control, a click at y = 10 hits the up arrow and y = 30 the down arrow. A step
// that would pass 1 or 10 changes nothing and reports nothing.
TEST (TextEditorWithMinMaxIntWithUpDownButton, ArrowsStepByOneWithinTheLimits)
{
    // Limits [1, 10]; each row: the value before, the arrow pressed, the value after.
    struct Case { int before; bool up; int after; std::vector<int> reports; };

    const Case cases[] =
    {
        { 10, true,  10, {} },
        { 10, false,  9, { 9 } },
        { 1,  false,  1, {} },
        { 1,  true,   2, { 2 } },
        { 5,  true,   6, { 6 } },
    };

    for (const auto& c : cases)
    {
        TextEditorWithMinMaxIntWithUpDownButton control (1, 10, c.before, {}, {});
        control.setBounds (0, 0, 100, 40);
        std::vector<int> reports;
        control.textEditor->onValueChange = [&] (int value) { reports.push_back (value); };

        SyntheticMouse (control.upDownButtons).click ({ 10.0f, c.up ? 10.0f : 30.0f });

        EXPECT_EQ (control.textEditor->getValue(), c.after) << c.before << (c.up ? " up" : " down");
        EXPECT_EQ (reports, c.reports);
        EXPECT_EQ (control.textEditor->getText(), juce::String (c.after));
    }
}

TEST (TextEditorWithMinMaxIntWithUpDownButton, ArrowsStayTwentyPixelsWideAtAnyZoom)
{
    // Whatever zoom percent the parent is built with, a 100-wide control splits into an 80-wide
    // editor and 20-wide arrows.
    for (int percent : { 100, 200 })
    {
        CommonBarModelComponent editor (percent);
        TextEditorWithMinMaxIntWithUpDownButton control (0, 1000, 0, {}, {});
        editor.addAndMakeVisible (control);
        control.setBounds (0, 0, 100, 24);

        EXPECT_EQ (control.textEditor->getBounds(), juce::Rectangle<int> (0, 0, 80, 24)) << percent;
        EXPECT_EQ (control.upDownButtons.getBounds(), juce::Rectangle<int> (80, 0, 20, 24)) << percent;
    }
}
