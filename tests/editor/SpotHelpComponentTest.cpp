/*
 * Tests for SpotHelpComponent. A fixture sets the panel in a CommonBarModelComponent window at a
 * given zoom percent. It swaps in a cached image that counts whole-component repaints and hooks
 * the editor's onTextChange to count text changes. It then drains the message loop and zeroes the
 * repaint count, so each test counts only its own work. Tests then set help texts, run the loop
 * and check the shown text, counts, editor settings and font height under zoom.
 */
#include "editor/SpotHelpComponent.h"
#include "support/CommonBarModelComponent.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    /** Counts the whole-component repaints of the component it is set on. */
    struct RepaintCounter : public juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        // Only invalidateAll increments, so partial-region invalidations never show up in the
        // count.
        bool invalidateAll() override                          { ++repaints; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { return true; }
        void releaseResources() override {}

        int repaints = 0;
    };

    struct PanelFixture
    {
        explicit PanelFixture (int percent = 100)
            : window (percent)
        {
            window.setSize (210, 300);
            window.addAndMakeVisible (panel);
            panel.setBounds (0, 0, 210, 300);
            panel.setCachedComponentImage (counter = new RepaintCounter());
            panel.textEditor.onTextChange = [this] { ++textChanges; };

            // Repaints from building the panel are not the texts' business.
            MessageLoop::runFor (10);
            // Reset only after the loop has run, so repaints queued during setup are already
            // delivered and not counted.
            counter->repaints = 0;
        }

        CommonBarModelComponent window;
        SpotHelpComponent panel;
        RepaintCounter* counter = nullptr;   // owned by the panel
        int textChanges = 0;
    };
}

TEST (SpotHelp, ShowsEachNewTextOnceAndIgnoresRepeats)
{
    // repaints and textChanges are running totals after each step, not per-step deltas.
    struct Step { const char* text; int repaints, textChanges; };

    // Entering a control, lingering (the same text again), leaving (empty), entering another.
    const Step steps[] =
    {
        { "FFT Size used for spectrum analyzer and frequency response.", 1, 1 },
        { "FFT Size used for spectrum analyzer and frequency response.", 1, 1 },
        { "",                                                            2, 2 },
        { "",                                                            2, 2 },
        { "Maximum hamornics to be studied.",                            3, 3 },
    };

    // Trace: first text gives 1/1, the identical text stays 1/1, clearing gives 2/2, a second
    // clear stays 2/2, and a new text reaches 3/3.
    PanelFixture f;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.text);
        f.panel.setHelpText (step.text);
        MessageLoop::runFor (10);

        EXPECT_EQ (f.panel.getHelpText(), step.text);
        EXPECT_EQ (f.panel.textEditor.getText(), step.text);
        EXPECT_EQ (f.counter->repaints, step.repaints);
        EXPECT_EQ (f.textChanges, step.textChanges);
    }
}

TEST (SpotHelp, EmptyTextAtStartCostsNothing)
{
    PanelFixture f;
    // The editor is already empty here, so an empty text is a repeat and the test expects zero
    // repaints.
    f.panel.setHelpText ({});
    MessageLoop::runFor (10);

    EXPECT_EQ (f.counter->repaints, 0);
    EXPECT_TRUE (f.panel.textEditor.isEmpty());
}

TEST (SpotHelp, BoxIsReadOnlyWrappingAndFillsThePanel)
{
    PanelFixture f;
    auto& box = f.panel.textEditor;

    EXPECT_TRUE (box.isReadOnly());
    EXPECT_TRUE (box.isMultiLine());
    EXPECT_TRUE (box.isVisible());
    EXPECT_EQ (box.getBounds(), f.panel.getLocalBounds());
    EXPECT_TRUE (box.getName().isEmpty());
}

TEST (SpotHelp, FontFollowsTheZoomForTheNextText)
{
    struct Case { int percent; float height; };

    // Expected height is 15 × percent / 100, e.g. 125 → 18.75.
    for (auto c : { Case { 100, 15.0f }, Case { 125, 18.75f }, Case { 200, 30.0f } })
    {
        SCOPED_TRACE (c.percent);
        PanelFixture f (c.percent);
        // resized is called explicitly because the tests expect the zoomed font to be applied at
        // layout.
        f.panel.resized();
        EXPECT_FLOAT_EQ (f.panel.textEditor.getFont().getHeight(), c.height);
    }

    // A zoom change takes effect at the next layout; the text shown keeps its size
    // until it is replaced, and the next text comes in the new size.
    PanelFixture f (100);
    f.panel.setHelpText ("first");
    f.window.setScalePercent (200);
    f.panel.resized();

    // Measured after the zoom and layout but before replacement, so before is the height of
    // "first" at its old size.
    const auto heightOfShownText = [&f] { return f.panel.textEditor.getTextHeight(); };
    const auto before = heightOfShownText();
    f.panel.setHelpText ("second");
    EXPECT_GT (heightOfShownText(), before);
}

TEST (SpotHelp, HiddenPanelStillTakesTheLastText)
{
    PanelFixture f;
    // The panel is hidden while the texts change, to check it still ends up with the last one once
    // shown.
    f.panel.setVisible (false);
    f.panel.setHelpText ("Analysis target channel. S is the difference of L and R ( L - R ).");
    f.panel.setHelpText ("");
    f.panel.setHelpText ("Maximum hamornics to be studied.");
    f.panel.setVisible (true);

    EXPECT_EQ (f.panel.textEditor.getText(), "Maximum hamornics to be studied.");

    // Clearing the cached image also deletes the counter, so f.counter must not be read after this
    // line.
    f.panel.setCachedComponentImage (nullptr);   // the counter would paint nothing
    const ComponentSnapshot snapshot (f.window);
    snapshot.saveForReview ("SpotHelp");
}
