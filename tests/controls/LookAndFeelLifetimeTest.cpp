/*
 * Checks, through the JUCE assertion log, that deleting a look-and-feel while a component still
 * uses it is caught. It then checks that a ButtonWithProgressIndicator inside an editor-like
 * parent raises no look-and-feel assertion, whichever order the button, the parent and the
 * parent's look-and-feel are torn down in. Both tests skip unless the build reports assertions.
 */
#include "controls/ButtonWithProgressIndicator.h"
#include "controls/SandwichLookAndFeel.h"
#include "support/JuceAssertionLog.h"

#include <gtest/gtest.h>

// JUCE asserts in a debug build when a look-and-feel is deleted while a component still
// uses it; these tests read those assertions.

TEST (LookAndFeelLifetime, TheAssertionLogSeesALookAndFeelDeletedWhileInUse)
{
    // Without reported assertions the log stays empty, so the first test's count of one could
    // never be met and the second test would pass without checking anything.
    if (! JuceAssertionLog::assertionsAreReported)
        GTEST_SKIP() << "JUCE reports failed assertions in debug builds only";

    JuceAssertionLog assertions;
    juce::Component component;
    {
        // Leaves scope while the component still points to it, so exactly one failure from
        // juce_LookAndFeel.cpp must be logged; this shows the log works before the next test
        // relies on an empty one.
        SandwichLookAndFeel lookAndFeel;
        component.setLookAndFeel (&lookAndFeel);
    }

    EXPECT_EQ (assertions.getFailuresIn ("juce_LookAndFeel.cpp").size(), 1);
}

TEST (LookAndFeelLifetime, ControlsWithTheirOwnLookAndFeelReleaseItInEveryDestructionOrder)
{
    if (! JuceAssertionLog::assertionsAreReported)
        GTEST_SKIP() << "JUCE reports failed assertions in debug builds only";

    // The orders an editor can produce: its controls deleted before or after the
    // look-and-feel it installs on itself, directly or as children still attached.
    enum class Order { controlFirst, editorLookAndFeelFirst, controlStillAChildWhenEditorDies };

    for (auto order : { Order::controlFirst, Order::editorLookAndFeelFirst, Order::controlStillAChildWhenEditorDies })
    {
        SCOPED_TRACE ((int) order);
        // A fresh log for each order, so failures from one order are not counted under the next.
        JuceAssertionLog assertions;
        {
            auto editorLookAndFeel = std::make_unique<SandwichLookAndFeel>();
            auto editor = std::make_unique<juce::Component>();
            editor->setLookAndFeel (editorLookAndFeel.get());

            auto button = std::make_unique<ButtonWithProgressIndicator> ("Analyze", "Analyzing ...");
            editor->addAndMakeVisible (*button);
            button->setBounds (0, 0, 100, 20);

            // In every order the editor's look-and-feel is cleared before it is deleted, so any
            // failure left must come from the button's own handling.
            switch (order)
            {
                case Order::controlFirst:
                    button.reset();
                    editor->setLookAndFeel (nullptr);
                    editorLookAndFeel.reset();
                    editor.reset();
                    break;

                case Order::editorLookAndFeelFirst:
                    editor->setLookAndFeel (nullptr);
                    editorLookAndFeel.reset();
                    button.reset();
                    editor.reset();
                    break;

                case Order::controlStillAChildWhenEditorDies:
                    editor->setLookAndFeel (nullptr);
                    // The editor dies with the button still attached as a child, and the button is
                    // deleted last, after the editor's look-and-feel.
                    editor.reset();
                    editorLookAndFeel.reset();
                    button.reset();
                    break;
            }
        }

        // The message lists every logged failure, so a failing order shows what fired.
        EXPECT_TRUE (assertions.getFailuresIn ("juce_LookAndFeel.cpp").isEmpty())
            << assertions.getFailures().joinIntoString (", ");
    }
}
