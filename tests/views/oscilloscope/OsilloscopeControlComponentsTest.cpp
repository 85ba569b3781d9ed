/*
 * Tests the oscilloscope's control panel, which is placed in the editor of an OsilloscopeViewRig.
 * Each control must write only its own field of the current mode's record. The threshold knob and
 * the I/O switch must reach the view at once, and the position arrows must add a step derived from
 * the rate and the range to a shared shift request. Hover texts must reach the spot-help panel,
 * and a refresh must show stored values clamped without writing them back. The frames must be laid
 * out according to the zoom. PanelRig builds all of this, and helpers drive the controls with
 * synchronous notification so that their handlers have run before each check.
 */
#include "controls/ColourPalette.h"
#include "controls/SandwichLookAndFeel.h"
#include "support/ComponentSnapshot.h"
#include "support/OsilloscopeViewRig.h"
#include "support/RecordingSpotHelp.h"
#include "support/SyntheticMouse.h"
#include "views/AnalysisValues.h"
#include "views/oscilloscope/OsilloscopeControlComponents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    /** The panel beside a hidden oscilloscope (its worker leaves the shift request alone). */
    struct PanelRig
    {
        // The mode chooses which record the panel edits. Both records are reset to
        // ModeDependentParameter defaults, which the first test compares every untouched field
        // against.
        explicit PanelRig (int zoomPercent = 100, int mode = analysisModeOscilloscope)
            : rig (makeOptions (zoomPercent))
        {
            rig.processor.settings.analysisMode = mode;
            rig.scope->setVisible (false);

            // The records as a fresh processor holds them.
            for (const auto m : { analysisModeOscilloscope, analysisModeDynamicsTest })
                record (m) = ModeDependentParameter();

            rig.editor.addAndMakeVisible (panel);
            // The panel is 400 by 300 scaled by the zoom, so 800 by 600 at 200 percent.
            panel.setBounds (0, 0, (int) (400 * rig.zoom()), (int) (300 * rig.zoom()));
        }

        static OsilloscopeViewRig::Options makeOptions (int zoomPercent)
        {
            OsilloscopeViewRig::Options options;
            options.zoomPercent = zoomPercent;
            return options;
        }

        // Returns a reference through the settings' modeParameters pointer, so tests read and
        // write the same record the panel edits.
        ModeDependentParameter& record (int mode)
        {
            return *rig.processor.settings.speAnaOscilloParameter.modeParameters[mode];
        }

        // Read atomically, because arrow presses add to this shared value and nothing here takes
        // it away.
        int shiftRequest()
        {
            return rig.processor.settings.speAnaOscilloParameter.horizontalShiftRequest.load();
        }

        // Centre of a grid cell. For example, in a grid 100 pixels wide with 2 columns, column 1
        // lies at x = 100 * 1.5 / 2 = 75.
        static juce::Point<float> cellCentre (const ConitguousButton& grid, int col, int row)
        {
            return { (float) grid.getWidth() * ((float) col + 0.5f) / (float) grid.numColumns,
                     (float) grid.getHeight() * ((float) row + 0.5f) / (float) grid.numRows };
        }

        void clickCell (ConitguousButton& grid, int col, int row)
        {
            SyntheticMouse (grid).click (cellCentre (grid, col, row));
        }

        OsilloscopeViewRig rig;
        RecordingSpotHelp help;
        OsilloscopeControlComponents panel { rig.processor, *rig.scope, &rig.processor.settings.speAnaOscilloParameter, &help };
    };

    // With sendNotificationSync the slider's listeners run before setValue returns, so the record
    // has already been written when the test checks it.
    void turn (RotarySliderTypeA& knob, double value)
    {
        knob.getSlider()->setValue (value, juce::sendNotificationSync);
    }

    // The order here must match the Field enum in the first test. Integer and boolean fields are
    // widened to double so that one comparison covers every field.
    double fieldsOf (const ModeDependentParameter& m, int index)
    {
        const double fields[] = { m.scopeShowRangeSec, m.scopeYoffset1, m.scopeYoffset2, m.scopeYexg1, m.scopeYexg2,
                                  (double) m.scopeTriggerMode, m.scopeEdgeTriggerThreshold, m.ioViewScale,
                                  (double) m.scopeLongTermMode, (double) m.incrementalDisplayMode, (double) m.showIOview };
        return fields[index];
    }

    // Must equal the number of entries in fieldsOf, or the loops read past the array.
    constexpr int numFields = 11;
}

TEST (OsilloscopeControlComponents, EveryControlWritesTheCurrentModesRecordAtOnce)
{
    // Indexes into fieldsOf, in the same order.
    enum Field { range, offset1, offset2, gain1, gain2, trigger, threshold, ioScale, longTerm, incremental, ioView };

    struct Case
    {
        const char* name;
        std::function<void (PanelRig&)> act;
        Field field;
        double expected;
    };

    // Expected values follow the controls' units: 250 ms on the range knob stores 0.25 s, and
    // gains store 10^(dB/20), so 6 dB gives about 1.995 and -20 dB gives 0.1. The envelope icon is
    // the displayModeSelector cell at column 0, row 1.
    const Case cases[] = {
        { "range knob", [] (PanelRig& p) { turn (p.panel.rangeKnob, 250.0); }, range, 0.25 },
        { "offset #1", [] (PanelRig& p) { turn (p.panel.offsetKnob1, 0.5); }, offset1, 0.5 },
        { "offset #2", [] (PanelRig& p) { turn (p.panel.offsetKnob2, -0.25); }, offset2, -0.25 },
        { "gain #1 at 6 dB", [] (PanelRig& p) { turn (p.panel.gainKnob1, 6.0); }, gain1, std::pow (10.0, 0.3) },
        { "gain #2 at -20 dB", [] (PanelRig& p) { turn (p.panel.gainKnob2, -20.0); }, gain2, 0.1 },
        { "trigger combo", [] (PanelRig& p) { p.panel.triggerCombo.setSelectedId (triggerModeEdgeDownward, juce::sendNotificationSync); }, trigger, 3.0 },
        { "threshold knob", [] (PanelRig& p) { turn (p.panel.thresholdKnob, 0.4); }, threshold, 0.4 },
        { "io scale at 6 dB", [] (PanelRig& p) { turn (p.panel.ioScaleKnob, 6.0); }, ioScale, std::pow (10.0, 0.3) },
        { "envelope icon", [] (PanelRig& p) { p.clickCell (p.panel.displayModeSelector, 0, 1); }, longTerm, 1.0 },
        { "incremental display off", [] (PanelRig& p) { p.panel.incDispToggle.setToggleState (false, juce::sendNotificationSync); }, incremental, 0.0 },
        { "io view on", [] (PanelRig& p) { p.panel.ioViewToggle.setToggleState (true, juce::sendNotificationSync); }, ioView, 1.0 },
    };

    // A fresh record is the reference for every field that a case must leave alone.
    const ModeDependentParameter defaults;

    for (const auto mode : { analysisModeOscilloscope, analysisModeDynamicsTest })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.name) + " in mode " + std::to_string (mode));

            // A new rig for each case, so no earlier case leaves state behind.
            PanelRig p (100, mode);
            // The refresh sets the controls to the record's values first, so the case's action is
            // the only change.
            p.panel.refreshFromParameters();
            c.act (p);

            // Every field other than the case's own must keep its default, so a handler that
            // writes more than its field fails here.
            for (int f = 0; f < numFields; ++f)
                EXPECT_NEAR (fieldsOf (p.record (mode), f), f == c.field ? c.expected : fieldsOf (defaults, f), 1.0e-6) << "field " << f;

            const auto other = mode == analysisModeOscilloscope ? analysisModeDynamicsTest : analysisModeOscilloscope;

            // The other mode's record must match the defaults exactly, so a handler that writes
            // the wrong mode fails here.
            for (int f = 0; f < numFields; ++f)
                EXPECT_EQ (fieldsOf (p.record (other), f), fieldsOf (defaults, f)) << "the other mode's field " << f;
        }
    }
}

TEST (OsilloscopeControlComponents, ThresholdKnobShowsTheMarkerAndIoSwitchHalvesTheTraceView)
{
    PanelRig p;
    p.panel.refreshFromParameters();
    // A fixed clock value, so the marker time stamped by the knob can be checked exactly.
    p.rig.nowMs = 1800000000000;
    EXPECT_EQ (p.rig.scope->thresholdMarkerTimeMs.get(), 0) << "a refresh shows no marker";

    // A knob move, unlike the refresh above, shows the marker with the new value.
    turn (p.panel.thresholdKnob, -0.3);
    EXPECT_EQ (p.rig.scope->thresholdMarkerTimeMs.get(), 1800000000000);
    EXPECT_FLOAT_EQ (p.rig.scope->thresholdMarkerValue.get(), -0.3f);

    // The view is laid out again at once: the input-versus-output grid appears at the
    // centre of the right half.
    const auto gridAtIoCentre = [&]
    {
        // Counts pixels brighter than 0.1 in a 2-by-1 patch that starts one pixel left of the I/O
        // view's x for 0 and lies three pixels below the y for level 0.5. The count is zero while
        // the I/O view is hidden.
        const ComponentSnapshot snapshot (p.rig.paint (1.0f));
        return snapshot.count ({ (int) p.rig.ioX (0.0) - 1, (int) p.rig.levelY (0.5) + 3, 2, 1 },
                               [] (juce::Colour c) { return c.getBrightness() > 0.1f; });
    };

    EXPECT_EQ (gridAtIoCentre(), 0);
    p.panel.ioViewToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_GT (gridAtIoCentre(), 0);
}

TEST (OsilloscopeControlComponents, PositionArrowsAddAHundredthOfTheRangeAtomically)
{
    struct Case { double rate, range; int col, shift; };

    // Each step is range * rate / 100 truncated toward zero, with a magnitude of at least 1, and
    // column 1 gives the negative step. For example, 0.1 s at 48000 Hz gives 48, and 6 s at 192000
    // Hz gives 11520. A rate that is not a number still gives a step of 1.
    const Case cases[] = {
        { 48000.0, 0.1, 0, 48 },
        { 48000.0, 0.1, 1, -48 },
        { 48000.0, 0.001, 0, 1 },        // 0.48 truncated to 0, raised to 1
        { 48000.0, 0.001, 1, -1 },
        { 44100.0, 0.02, 0, 8 },         // 8.82 truncated
        { 192000.0, 6.0, 1, -11520 },
        { std::numeric_limits<double>::quiet_NaN(), 0.1, 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.rate) + " Hz, " + std::to_string (c.range) + " s, column " + std::to_string (c.col));

        PanelRig p;
        p.rig.scope->sampleRate = c.rate;
        p.record (analysisModeOscilloscope).scopeShowRangeSec = c.range;
        p.panel.refreshFromParameters();

        // Column 0 of row 0 is the forward arrow and column 1 is the backward arrow.
        p.clickCell (p.panel.positionButtons, c.col, 0);
        EXPECT_EQ (p.shiftRequest(), c.shift);
        p.clickCell (p.panel.positionButtons, c.col, 0);
        EXPECT_EQ (p.shiftRequest(), 2 * c.shift) << "presses add up until the worker takes them";
    }
}

TEST (OsilloscopeControlComponents, ATriggerDisablesThePositionArrows)
{
    PanelRig p;
    p.rig.scope->sampleRate = 48000.0;
    p.panel.refreshFromParameters();

    // Any trigger disables both arrows, and a click on a disabled cell leaves the shift request at
    // 0.
    p.panel.triggerCombo.setSelectedId (triggerModeEdgeUpward, juce::sendNotificationSync);
    EXPECT_FALSE (p.panel.positionButtons.isCellEnabled (0, 0));
    EXPECT_FALSE (p.panel.positionButtons.isCellEnabled (1, 0));
    p.clickCell (p.panel.positionButtons, 0, 0);
    EXPECT_EQ (p.shiftRequest(), 0);

    p.panel.triggerCombo.setSelectedId (triggerModeNone, juce::sendNotificationSync);
    EXPECT_TRUE (p.panel.positionButtons.isCellEnabled (0, 0));
    EXPECT_TRUE (p.panel.positionButtons.isCellEnabled (1, 0));
    p.clickCell (p.panel.positionButtons, 0, 0);
    // Once the trigger is cleared, the arrows work again; at 48000 Hz the record's default range
    // gives 48, as 0.1 s does in the arrow cases.
    EXPECT_EQ (p.shiftRequest(), 48);
}

TEST (OsilloscopeControlComponents, HoverTextsGoToTheSpotHelpPanel)
{
    struct Case
    {
        const char* text;
        std::function<juce::Component& (OsilloscopeControlComponents&)> control;
        juce::Point<float> where;     // as a share of the control's size
    };

    // Hover events reach the slider inside the knob, so this adapter returns that slider, while
    // plain returns the member itself.
    const auto knob = [] (RotarySliderTypeA OsilloscopeControlComponents::* member)
    {
        return [member] (OsilloscopeControlComponents& panel) -> juce::Component& { return *(panel.*member).getSlider(); };
    };
    const auto plain = [] (auto OsilloscopeControlComponents::* member)
    {
        return [member] (OsilloscopeControlComponents& panel) -> juce::Component& { return panel.*member; };
    };

    // Positions pick the cell in multi-cell controls: x 0.25 is the left arrow, y 0.25 the
    // normal-mode icon and y 0.75 the envelope icon.
    const Case cases[] = {
        { "Horizontal display range.", knob (&OsilloscopeControlComponents::rangeKnob), { 0.5f, 0.5f } },
        { "Horizontal position shift. This is not configurable when triggering is configured.",
          plain (&OsilloscopeControlComponents::positionButtons), { 0.25f, 0.5f } },
        { "Vertical position of the processed signal display.", knob (&OsilloscopeControlComponents::offsetKnob1), { 0.5f, 0.5f } },
        { "Vertical position of the bypassed signal display.", knob (&OsilloscopeControlComponents::offsetKnob2), { 0.5f, 0.5f } },
        { "Vertical scale of the processed signal display.", knob (&OsilloscopeControlComponents::gainKnob1), { 0.5f, 0.5f } },
        { "Vertical scale of the bypassed signal display.", knob (&OsilloscopeControlComponents::gainKnob2), { 0.5f, 0.5f } },
        { "Triggering condition for bypassed signal. Edge Upward: Triggered when the signal rise above the threshold. "
          "Edge Downward: Triggered when the signal fall below the threshold. First Non-Zero: Triggered when the signal "
          "becomes non-zero after at least 2 samples of exact 0 level. ",
          plain (&OsilloscopeControlComponents::triggerCombo), { 0.5f, 0.5f } },
        { "Set the trigger threshold level for edge trigger mode(upward and downward). Trigger is applied for the bypassed signal.",
          knob (&OsilloscopeControlComponents::thresholdKnob), { 0.5f, 0.5f } },
        { "Scaling factor for the I-O view.", knob (&OsilloscopeControlComponents::ioScaleKnob), { 0.5f, 0.5f } },
        { "Normal mode : Signal waveform is displayed as is.", plain (&OsilloscopeControlComponents::displayModeSelector), { 0.5f, 0.25f } },
        { "Envelope mode : Signal envelope is displayed. This works only for the periodical signal and with higher frequency e.g. > 500Hz.",
          plain (&OsilloscopeControlComponents::displayModeSelector), { 0.5f, 0.75f } },
        { "Incremental Display Mode allows the signal to continuously display historical waveform data while updating only the "
          "most recent segments in real-time. This mode is useful when the display range is long-term (e.g., > 1 sec).",
          plain (&OsilloscopeControlComponents::incDispToggle), { 0.5f, 0.5f } },
        { "Switch input/output view display.", plain (&OsilloscopeControlComponents::ioViewToggle), { 0.5f, 0.5f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);

        PanelRig p;
        p.panel.refreshFromParameters();
        auto& control = c.control (p.panel);
        const juce::Point<float> where ((float) control.getWidth() * c.where.x, (float) control.getHeight() * c.where.y);

        SyntheticMouse mouse (control);
        // Entering sends the control's text and leaving clears it, which gives the pair the test
        // expects.
        mouse.enter (where);
        mouse.exit (where);

        EXPECT_EQ (p.help.texts, juce::StringArray ({ c.text, "" }));
    }
}

TEST (OsilloscopeControlComponents, RefreshShowsTheRecordClampedAndKeepsItUntilAKnobMoves)
{
    PanelRig p;
    auto& m = p.record (analysisModeOscilloscope);
    // 10^(25/20), about 17.78, which is 25 dB and so above the gain knob's 20 dB top.
    const auto loud = (float) std::pow (10.0, 25.0 / 20.0);

    m.scopeShowRangeSec = 0.25;
    m.scopeYexg1 = loud;
    m.scopeYexg2 = (float) std::pow (10.0, 0.3);
    m.scopeYoffset1 = -0.5f;
    m.scopeYoffset2 = 3.0f;
    m.scopeEdgeTriggerThreshold = -0.75f;
    m.ioViewScale = 0.5f;
    m.scopeTriggerMode = triggerModeFirstNonZero;
    m.scopeLongTermMode = true;
    m.showIOview = true;
    m.incrementalDisplayMode = false;

    p.panel.refreshFromParameters();

    const auto text = [] (RotarySliderTypeA& knob) { return knob.getSlider()->getTextFromValue (knob.getSlider()->getValue()); };

    // Shown values are converted from the record: 0.25 s shows as 250 ms, 10^0.3 as 6 dB, and 0.5
    // as about -6.02 dB. The stored offset of 3.0 shows as 1.00, the knob's clamp.
    EXPECT_EQ (text (p.panel.rangeKnob), "250.00ms");
    EXPECT_EQ (text (p.panel.gainKnob1), "20.00dB") << "25 dB clamped by the knob";
    EXPECT_EQ (text (p.panel.gainKnob2), "6.00dB");
    EXPECT_EQ (text (p.panel.offsetKnob1), "-0.50");
    EXPECT_EQ (text (p.panel.offsetKnob2), "1.00");
    EXPECT_EQ (text (p.panel.thresholdKnob), "-0.75");
    EXPECT_EQ (text (p.panel.ioScaleKnob), "-6.0dB");
    EXPECT_EQ (p.panel.triggerCombo.getSelectedId(), triggerModeFirstNonZero);
    // First Non-Zero is a trigger, so the refresh disables the arrows as well.
    EXPECT_FALSE (p.panel.positionButtons.isCellEnabled (0, 0));
    // With long-term mode stored, the refresh selects the envelope cell and clears the normal one.
    EXPECT_EQ (p.panel.displayModeSelector.getCellState (0, 1), 1);
    EXPECT_EQ (p.panel.displayModeSelector.getCellState (0, 0), 0);
    EXPECT_TRUE (p.panel.ioViewToggle.getToggleState());
    EXPECT_FALSE (p.panel.incDispToggle.getToggleState());

    // Shown clamped, stored as they were; no handler ran.
    EXPECT_EQ (m.scopeYexg1.get(), loud);
    EXPECT_EQ (m.scopeYoffset2.get(), 3.0f);
    // No handler ran during the refresh, so the marker's time stays 0.
    EXPECT_EQ (p.rig.scope->thresholdMarkerTimeMs.get(), 0);

    // A knob move writes its own value, 3 dB or 10^0.15, over the unclamped stored gain.
    turn (p.panel.gainKnob1, 3.0);
    EXPECT_NEAR (m.scopeYexg1.get(), std::pow (10.0, 0.15), 1.0e-6);

    // A stored range that is not a number shows the knob's default and stays stored.
    m.scopeShowRangeSec = std::numeric_limits<double>::quiet_NaN();
    p.panel.refreshFromParameters();
    EXPECT_EQ (text (p.panel.rangeKnob), "100.00ms");
    EXPECT_TRUE (std::isnan (m.scopeShowRangeSec.get()));

    // A silent or negative stored gain shows the knob's lowest value, not its 0 dB default.
    for (const float silent : { 0.0f, -1.0f })
    {
        m.scopeYexg2 = silent;
        p.panel.refreshFromParameters();
        EXPECT_EQ (p.panel.gainKnob2.getSlider()->getValue(), p.panel.gainKnob2.getSlider()->getMinimum()) << silent;
        EXPECT_EQ (m.scopeYexg2.get(), silent);
    }
}

TEST (OsilloscopeControlComponents, SixFramesLaidOutByZoom)
{
    // Frame rectangles expected at 100 and 200 percent zoom, each within the panel's 400 or 800
    // pixel width.
    struct Case { int zoom; juce::Rectangle<int> mode, incDisp, horizontal, vertical, trigger, ioView; };

    const Case cases[] = {
        { 100, { 2, 2, 197, 64 }, { 2, 68, 197, 30 }, { 201, 2, 197, 96 }, { 2, 100, 396, 120 }, { 2, 222, 197, 76 }, { 201, 222, 197, 76 } },
        // rowH 40, knobH 120, frame extra 28, label step 15, knob row 90.
        { 200, { 2, 2, 397, 125 }, { 2, 129, 397, 61 }, { 401, 2, 397, 188 }, { 2, 192, 796, 238 }, { 2, 432, 397, 166 }, { 401, 432, 397, 166 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.zoom);
        PanelRig p (c.zoom);
        p.panel.refreshFromParameters();

        EXPECT_EQ (p.panel.modeFrame.getBounds(), c.mode);
        EXPECT_EQ (p.panel.incDispFrame.getBounds(), c.incDisp);
        EXPECT_EQ (p.panel.horizontalFrame.getBounds(), c.horizontal);
        EXPECT_EQ (p.panel.verticalFrame.getBounds(), c.vertical);
        EXPECT_EQ (p.panel.triggerFrame.getBounds(), c.trigger);
        EXPECT_EQ (p.panel.ioViewFrame.getBounds(), c.ioView);

        // Controls sit in their frames' content.
        EXPECT_TRUE (p.panel.horizontalFrame.getContentBounds().contains (p.panel.rangeKnob.getBounds()));
        EXPECT_TRUE (p.panel.triggerFrame.getContentBounds().contains (p.panel.thresholdKnob.getBounds()));
        EXPECT_TRUE (p.panel.ioViewFrame.getContentBounds().contains (p.panel.ioScaleKnob.getBounds()));
        EXPECT_TRUE (p.panel.verticalFrame.getContentBounds().contains (p.panel.gainKnob2.getBounds()));
        EXPECT_EQ (p.panel.displayModeSelector.getBounds(), p.panel.modeFrame.getContentBounds());

        // Drawn as in the window, for a person to look at.
        SandwichLookAndFeel lookAndFeel;
        // Drawn with the editor's look and feel scaled to the zoom; the refresh afterwards applies
        // it to the controls.
        lookAndFeel.scaleFactor = p.rig.zoom();
        p.rig.editor.setLookAndFeel (&lookAndFeel);
        p.panel.refreshFromParameters();

        const ComponentSnapshot snapshot (p.panel);
        // The top-left pixel must be the panel's background colour, and the images are saved for
        // inspection.
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (0, 0), juce::Colour (0xff171717)));
        snapshot.saveForReview ("oscilloscope-panel-z" + juce::String (c.zoom));

        // The strip the window gives the panel beside the view.
        p.panel.setSize ((int) (120 * p.rig.zoom()), (int) (324 * p.rig.zoom()));
        ComponentSnapshot (p.panel).saveForReview ("oscilloscope-panel-strip-z" + juce::String (c.zoom));
        // Cleared before the local look and feel goes out of scope, so no component keeps a
        // pointer to it after it is destroyed.
        p.rig.editor.setLookAndFeel (nullptr);
    }
}

TEST (OsilloscopeControlComponents, KnobsFollowTheTraceColours)
{
    PanelRig p;
    const auto fill = [] (RotarySliderTypeA& knob) { return knob.getSlider()->findColour (juce::Slider::rotarySliderFillColourId); };

    // Knobs for the processed trace use the highlight colour, those for the bypassed trace use the
    // accent colour, and the rest use the text colour.
    EXPECT_EQ (fill (p.panel.offsetKnob1), themeHighlightColour);
    EXPECT_EQ (fill (p.panel.gainKnob1), themeHighlightColour);
    EXPECT_EQ (fill (p.panel.offsetKnob2), themeAccentColour);
    EXPECT_EQ (fill (p.panel.gainKnob2), themeAccentColour);
    EXPECT_EQ (fill (p.panel.rangeKnob), themeTextColour);
    EXPECT_EQ (fill (p.panel.thresholdKnob), themeTextColour);
    EXPECT_EQ (fill (p.panel.ioScaleKnob), themeTextColour);
}
