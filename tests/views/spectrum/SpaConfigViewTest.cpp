/*
 * Checks the spectrum analyzer's settings dialog against a real processor's settings record, a
 * spectrum analyzer and an editor whose zoom it follows. Each test builds a fresh fixture, drives
 * the view through its public controls or a synthetic mouse, and then reads back the Spectrum
 * mode's record, the analyzer's reset flag, the view's bounds or the spot-help text. Several tests
 * first run the message loop, so that asynchronous updates and zoom polling have taken effect
 * before anything is checked.
 */
#include "controls/ColourPalette.h"
#include "controls/SandwichLookAndFeel.h"
#include "editor/SpotHelpComponent.h"
#include "engine/VarnicAudioProcessor.h"
#include "support/CommonBarModelComponent.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"
#include "support/SyntheticMouse.h"
#include "views/spectrum/SpaConfigView.h"
#include "views/spectrum/SpectrumAnalyzer.h"

#include <gtest/gtest.h>

namespace
{
    using R = juce::Rectangle<int>;

    /** The dialog's content as the header builds it, with a stand-in editor. */
    struct ViewFixture
    {
        explicit ViewFixture (int percent = 100)
            : editor (percent)
        {
            // The look-and-feel is given the zoom and attached to the editor before the view is
            // constructed, so the view starts out with both already in place.
            lookAndFeel.scaleFactor = (float) percent / 100.0f;   // as the editor's layout sets it
            editor.setLookAndFeel (&lookAndFeel);
            view = std::make_unique<SpaConfigView> (analyzer, &record(), editor, &spotHelp);
            // The flag is cleared after construction, so every test starts with it false and a
            // true reading can only come from a later control change.
            analyzer.resetRequest.exchange (false);
        }

        ~ViewFixture()
        {
            // The view is destroyed first, while the editor it refers to still exists; the
            // look-and-feel is then detached before the members are destroyed.
            view.reset();
            editor.setLookAndFeel (nullptr);
        }

        SpeAnaOscilloParameter& record()         { return processor.settings.speAnaOscilloParameter; }
        // Only the Spectrum mode's entry is shown by the view; the entries for the other modes are
        // checked to stay untouched.
        ModeDependentParameter& spectrum()       { return *record().modeParameters[analysisModeSpectrum]; }

        VarnicAudioProcessor processor;
        SandwichLookAndFeel lookAndFeel;
        CommonBarModelComponent editor;
        SpotHelpComponent spotHelp;
        // Declared after the processor, so the processor's settings and FIFO exist by the time the
        // analyzer is built from them.
        SpectrumAnalyzer analyzer { processor, processor.settings.speAnaOscilloParameter, processor.spectrumFifo };
        std::unique_ptr<SpaConfigView> view;
    };

    // The slider cases use this to return a slider to its default value: -30 for the decay and 4.5
    // for the slope.
    juce::ModifierKeys altClick()   { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier); }
}

TEST (SpaConfigView, LoadsTheSpectrumRecordOnce)
{
    ViewFixture f;
    f.spectrum().spaAvgMode = 4;
    f.spectrum().spaAvgDeclRate = -12.5f;
    f.spectrum().spaSlope = -3.0f;
    f.spectrum().spaHighlightEdge = false;
    f.spectrum().spaNumMarker = 9;
    // A value in another mode's record, which must not reach the controls.
    f.record().modeParameters[analysisModeFrequencyResponse]->spaSlope = 7.0f;   // another mode's: not shown

    // Only a newly constructed view picks up the values just written to the record.
    f.view = std::make_unique<SpaConfigView> (f.analyzer, &f.record(), f.editor, &f.spotHelp);
    auto& v = *f.view;

    // Average mode 4 is shown as "MAX".
    EXPECT_EQ (v.averageModeCombo.getText(), "MAX");
    EXPECT_DOUBLE_EQ (v.decaySlider.getValue(), -12.5);
    EXPECT_DOUBLE_EQ (v.slopeSlider.getValue(), -3.0);
    EXPECT_FALSE (v.highlightEdgesToggle.getToggleState());
    EXPECT_EQ (v.peakMarkersBox.textEditor->getValue(), 9);
    EXPECT_FALSE (f.analyzer.resetRequest.load());

    // A restored state changes the record, not the controls.
    f.spectrum().spaAvgMode = 1;
    // Controls that still show the old value after 20 ms of message loop show that the view reads
    // the record only when it is constructed.
    MessageLoop::runFor (20);
    EXPECT_EQ (v.averageModeCombo.getText(), "MAX");
}

TEST (SpaConfigView, ControlsWriteTheSpectrumRecord)
{
    struct Case
    {
        const char* name;
        std::function<void (SpaConfigView&)> act;
        std::function<bool (ModeDependentParameter&)> stored;
        bool resetsAveraging;
    };

    // Only a real change of the average mode raises the reset flag. Choosing 3 from the default 1
    // raises it, while choosing 1 again leaves it down.
    const Case cases[] =
    {
        { "AVG", [] (auto& v) { v.averageModeCombo.setSelectedId (3, juce::sendNotificationSync); },
          [] (auto& m) { return m.spaAvgMode == 3; }, true },
        { "EXP AVG again changes nothing", [] (auto& v) { v.averageModeCombo.setSelectedId (1, juce::sendNotificationSync); },
          [] (auto& m) { return m.spaAvgMode == 1; }, false },
        { "decay -55.5", [] (auto& v) { v.decaySlider.setValue (-55.5, juce::sendNotificationSync); },
          [] (auto& m) { return m.spaAvgDeclRate == -55.5f; }, false },
        { "decay typed beyond its range", [] (auto& v) { v.decaySlider.setValue (-250.0, juce::sendNotificationSync); },
          [] (auto& m) { return m.spaAvgDeclRate == -100.0f; }, false },
        { "decay alt-click returns to -30", [] (auto& v) { v.decaySlider.setValue (-80.0, juce::sendNotificationSync);
                                                           SyntheticMouse (v.decaySlider).click ({ 10, 5 }, altClick()); },
          [] (auto& m) { return m.spaAvgDeclRate == -30.0f; }, false },
        { "slope -2.3", [] (auto& v) { v.slopeSlider.setValue (-2.3, juce::sendNotificationSync); },
          [] (auto& m) { return std::abs (m.spaSlope - -2.3f) < 1.0e-5f; }, false },
        { "slope alt-click returns to 4.5", [] (auto& v) { v.slopeSlider.setValue (-8.0, juce::sendNotificationSync);
                                                           SyntheticMouse (v.slopeSlider).click ({ 10, 5 }, altClick()); },
          [] (auto& m) { return m.spaSlope == 4.5f; }, false },
        { "highlight edges off", [] (auto& v) { SyntheticMouse (v.highlightEdgesToggle).click ({ 5, 5 }); },
          [] (auto& m) { return ! m.spaHighlightEdge; }, false },
        { "7 peak markers typed", [] (auto& v) { v.peakMarkersBox.textEditor->setText ("7"); v.peakMarkersBox.textEditor->commitText(); },
          [] (auto& m) { return m.spaNumMarker == 7; }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ViewFixture f;
        // Bounds are needed so that the synthetic clicks land on controls with a real size.
        f.view->setBounds (0, 0, 140, 216);

        c.act (*f.view);
        // Gives any asynchronous write to the record time to arrive before the checks.
        MessageLoop::runFor (10);

        EXPECT_TRUE (c.stored (f.spectrum()));
        EXPECT_EQ (f.analyzer.resetRequest.load(), c.resetsAveraging);

        // Only the Spectrum mode's record is edited.
        EXPECT_EQ (f.record().modeParameters[analysisModeFrequencyResponse]->spaAvgMode, 1);
        // 1 and 5 are the Frequency Response record's defaults; they must survive every case.
        EXPECT_EQ (f.record().modeParameters[analysisModeFrequencyResponse]->spaNumMarker, 5);
    }
}

TEST (SpaConfigView, PeakMarkerBoxRefusesValuesOutsideOneToTen)
{
    ViewFixture f;
    auto& box = *f.view->peakMarkersBox.textEditor;

    // Each rejected value leaves both the record and the box at the default of 5.
    for (auto typed : { "0", "11", "-3" })
    {
        SCOPED_TRACE (typed);
        box.setText (typed);
        box.commitText();
        EXPECT_EQ (f.spectrum().spaNumMarker, 5);
        EXPECT_EQ (box.getValue(), 5);
    }

    // The arrows stop at the limits.
    f.view->setBounds (0, 0, 140, 216);
    SyntheticMouse arrows (f.view->peakMarkersBox.upDownButtons);
    const auto arrowsHeight = (float) f.view->peakMarkersBox.upDownButtons.getHeight();

    // Clicks in the upper quarter count up: from 5 the value reaches 10 after five clicks, and the
    // three clicks left over stop at the limit.
    for (int i = 0; i < 8; ++i)
        arrows.click ({ 5.0f, arrowsHeight * 0.25f });
    EXPECT_EQ (f.spectrum().spaNumMarker, 10);

    // Clicks in the lower quarter count down: from 10 the value reaches 1 after nine clicks, and
    // the rest are ignored.
    for (int i = 0; i < 12; ++i)
        arrows.click ({ 5.0f, arrowsHeight * 0.75f });
    EXPECT_EQ (f.spectrum().spaNumMarker, 1);
}

TEST (SpaConfigView, LayoutAndZoom)
{
    // Margin int(4z), rows int(18z), gaps int(6z); the slider text boxes 30 % of the inner width.
    struct Case { int percent; R size, averageModeCombo, decaySlider, peakMarkersBox, highlightEdges; int textBoxWidth; };

    // At 150 % the margin is int(6) = 6 and a row int(27) = 27. The combo sits one label row below
    // the margin, at 6 + 27 = 33. The text box width is int(0.3 × 198) = 59.
    const Case cases[] =
    {
        { 100, { 0, 0, 140, 216 }, { 4, 22, 132, 18 },  { 4, 64, 132, 18 },   { 4, 148, 132, 18 },  { 4, 172, 132, 18 },  39 },
        { 150, { 0, 0, 210, 324 }, { 6, 33, 198, 27 },  { 6, 96, 198, 27 },   { 6, 222, 198, 27 },  { 6, 258, 198, 27 },  59 },
        { 200, { 0, 0, 280, 432 }, { 8, 44, 264, 36 },  { 8, 128, 264, 36 },  { 8, 296, 264, 36 },  { 8, 344, 264, 36 },  79 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.percent);
        ViewFixture f (c.percent);
        auto& v = *f.view;

        EXPECT_FLOAT_EQ (v.zoomFactor, (float) c.percent / 100.0f);
        EXPECT_EQ (v.getLocalBounds(), c.size);
        EXPECT_EQ (v.averageModeCombo.getBounds(), c.averageModeCombo);
        EXPECT_EQ (v.decaySlider.getBounds(), c.decaySlider);
        EXPECT_EQ (v.peakMarkersBox.getBounds(), c.peakMarkersBox);
        EXPECT_EQ (v.highlightEdgesToggle.getBounds(), c.highlightEdges);
        EXPECT_EQ (v.decaySlider.getTextBoxWidth(), c.textBoxWidth);
        EXPECT_EQ (v.slopeSlider.getTextBoxWidth(), c.textBoxWidth);
        // The font is 0.8 of a row's height: 14.4 at 100 % and 28.8 at 200 %.
        EXPECT_FLOAT_EQ (v.peakMarkersBox.textEditor->getFont().getHeight(), 0.8f * (float) c.highlightEdges.getHeight());

        // Only the largest zoom is painted and saved, for inspection by eye.
        if (c.percent == 200)
        {
            juce::Image image (juce::Image::ARGB, v.getWidth(), v.getHeight(), true);
            juce::Graphics g (image);
            g.fillAll (themeBackgroundColour);
            v.paintEntireComponent (g, true);
            ComponentSnapshot (image).saveForReview ("SpaConfigView 200");
        }
    }
}

TEST (SpaConfigView, FollowsTheEditorsZoomWithinHalfASecond)
{
    ViewFixture f;
    f.view->setTopLeftPosition (30, 40);
    f.editor.setScalePercent (150);
    // 210 × 324 is the 100 % size of 140 × 216 scaled by 1.5; the top-left position the test set
    // is kept.
    MessageLoop::runUntil ([&] { return f.view->getBounds() == R (30, 40, 210, 324); });

    EXPECT_EQ (f.view->getBounds(), R (30, 40, 210, 324));

    // With the editor gone the view keeps its last zoom.
    auto lone = std::make_unique<CommonBarModelComponent> (200);
    // Built against an editor at 200 %, the view starts at 280 × 432.
    auto view = std::make_unique<SpaConfigView> (f.analyzer, &f.record(), *lone, &f.spotHelp);
    lone.reset();
    // Waiting longer than half a second gives the view time to poll its zoom at least once after
    // the editor is gone.
    MessageLoop::runFor (600);
    EXPECT_EQ (view->getBounds(), R (0, 0, 280, 432));
}

TEST (SpaConfigView, LabelsNameTheUnitsTheDisplayApplies)
{
    // The slope tilts the display by its value per octave about 1 kHz, the decay is per second.
    ViewFixture f;
    auto& v = *f.view;

    const std::pair<juce::Label*, const char*> cases[] = {
        { &v.averageModeLabel,  "Average Mode :" },
        { &v.decayLabel,        "Decay rate [dB/s] :" },
        { &v.slopeLabel,        "Slope [dB/oct] :" },
        { &v.peakMarkersLabel,  "Num. peak markers :" },
    };

    for (const auto& [label, text] : cases)
        EXPECT_EQ (label->getText(), text);
}

TEST (SpaConfigView, HoverHelpOfEveryControlButTheLabels)
{
    ViewFixture f;
    f.view->setBounds (0, 0, 140, 216);
    auto& v = *f.view;

    struct Case { juce::Component* control; const char* text; };

    const Case cases[] =
    {
        { &v.averageModeCombo, "Spectrum Analyzer Operation Mode. EXP AVG is exponential averaging as per the specified decay rate [dB/s]. AVG is the infinite linear averaging. MAX is peak hold. Averaging is reset by right click on the spectrum." },
        { &v.decaySlider, "Decay rate [dB/s] (negative value) defines the speed at which the averaged level decreases, with higher values resulting in longer averaging. This is applicable for EXP AVG mode." },
        { &v.slopeSlider, "This parameter, specified in dB/oct, applies a slope to the FFT spectrum display centered around 1 kHz." },
        { &v.highlightEdgesToggle, "When enabled, edges are more emphasized, making it easier to visualize narrow spectrum peaks." },
        { v.peakMarkersBox.textEditor.get(), "Number of peak markers to display." },
        { &v.averageModeLabel, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        SyntheticMouse mouse (*c.control);
        mouse.enter ({ 2, 2 });
        // Entering a control puts its help text in the spot-help component; leaving it clears the
        // text. A label has no help text, so it shows an empty string.
        EXPECT_EQ (f.spotHelp.getHelpText(), c.text);
        mouse.exit ({ 2, 2 });
        EXPECT_EQ (f.spotHelp.getHelpText(), "");
    }
}
