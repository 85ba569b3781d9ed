/*
 * Exercises the analyzer's header bar, its row of combo boxes, toggles and buttons, inside a
 * fixture that builds it as the editor does: a post-side processor in a private group with a
 * paired pre partner, a look-and-feel scaled by the zoom percent, and the analyzer and
 * oscilloscope the bar drives. Tests change mode through applyModeAsTheEditorDoes, which sets the
 * visibility flags and toggle texts and then calls refreshFromParameters. They then check control
 * bounds, toggle states, the per-mode records the handlers write, and the command words posted to
 * GroupTables for the test group. Other tests run the bar against a SpectrumViewRig to show that
 * its choices reach the running analyzer, or open the config dialog on the desktop.
 */
#include "controls/ColourPalette.h"
#include "controls/SandwichLookAndFeel.h"
#include "editor/SpotHelpComponent.h"
#include "engine/pairing/GroupTables.h"
#include "engine/VarnicAudioProcessor.h"
#include "support/CommonBarModelComponent.h"
#include "support/ComponentSnapshot.h"
#include "support/ConnectedPartner.h"
#include "support/DesktopWindows.h"
#include "support/JuceAssertionLog.h"
#include "support/MessageLoop.h"
#include "support/SpectrumViewRig.h"
#include "support/SyntheticMouse.h"
#include "support/TestSignals.h"
#include "views/AnalysisValues.h"
#include "views/spectrum/AnalyzerHeaderComponents.h"
#include "views/oscilloscope/Osilloscope.h"
#include "views/spectrum/SpaConfigView.h"
#include "views/spectrum/SpectrumAnalyzer.h"

#include <gtest/gtest.h>

namespace
{
    using R = juce::Rectangle<int>;

    // A group of its own, so that words posted here meet no other test's.
    constexpr int testGroup = 5;

    /** What the editor sets per analysis mode before it refreshes the bar. */
    void applyModeAsTheEditorDoes (AnalyzerHeaderComponents& header, int mode)
    {
        // Texts go back to their defaults first, so nothing from the previous mode carries over.
        // Modes that set no texts below, such as Hammerstein, then show A, B, Diff and the rest,
        // as the mode test expects.
        header.resetToggleTexts();
        // Spectrum, oscilloscope and dynamics test count as scope-or-spectrum. Only those show the
        // A and B toggles, labelled Processed and Bypassed.
        const bool scopeOrSpectrum = mode != analysisModeFrequencyResponse && mode != analysisModeHammerstein;
        header.fftSizeVisible = mode != analysisModeHammerstein;
        header.aVisible = header.bVisible = scopeOrSpectrum;
        header.diffVisible = mode != analysisModeHammerstein;
        header.diffPhaseVisible = mode == analysisModeFrequencyResponse;
        // The peaks toggle and the config button share one flag, so both appear only in spectrum
        // mode.
        header.peaksVisible = header.configButtonVisible = mode == analysisModeSpectrum;

        // Frequency response keeps the default A and B texts on its hidden toggles and relabels
        // Diff and Diff Phase as Gain and Phase.
        if (scopeOrSpectrum)
        {
            header.aToggle.setButtonText ("Processed");
            header.bToggle.setButtonText ("Bypassed");
        }
        else if (mode == analysisModeFrequencyResponse)
        {
            header.diffToggle.setButtonText ("Gain");
            header.diffPhaseToggle.setButtonText ("Phase");
        }

        header.hammersteinVisible = mode == analysisModeHammerstein;
        // The refresh comes only after every flag and text for the mode is set, so the layout and
        // toggle states it produces come from the finished settings.
        header.refreshFromParameters();
    }

    /** The header in a stand-in editor window, with the analyzer and oscilloscope it is
        built with in the editor. */
    struct HeaderFixture
    {
        // The percent sets both the window's zoom and the look-and-feel scale. At 150 a 60-pixel
        // control becomes 90.
        explicit HeaderFixture (int percent = 100, int mode = analysisModeSpectrum)
            : window (percent)
        {
            lookAndFeel.scaleFactor = (float) percent / 100.0f;   // as the editor's layout sets it
            window.setLookAndFeel (&lookAndFeel);
            // The processor is the post side. The pre partner created below joins it in the same
            // group, and the header posts only when that pairing exists.
            processor.settings.isPre = false;
            processor.settings.group = testGroup;
            processor.settings.analysisMode = mode;
            pre = std::make_unique<ConnectedPartner> (processor);   // the header posts only to a paired pre
            header = std::make_unique<AnalyzerHeaderComponents> (processor, *analyzer, *oscilloscope, &record(), &spotHelp);
            window.addAndMakeVisible (*header);
            window.addAndMakeVisible (spotHelp);
            // Drains any word left in the test group, so a later takePostedWord sees only what
            // this fixture's header posted, or 0 if it posted nothing.
            GroupTables::getInstance().takeCommand (testGroup);
        }

        // The window lets go of the look-and-feel while the header still exists. The header is
        // then destroyed, and the group is drained again so the next fixture starts empty.
        ~HeaderFixture()
        {
            window.setLookAndFeel (nullptr);
            header.reset();
            GroupTables::getInstance().takeCommand (testGroup);
        }

        SpeAnaOscilloParameter& record()   { return processor.settings.speAnaOscilloParameter; }

        HammersteinParameter& hammerstein()   { return processor.settings.hammersteinParameter; }

        void setMode (int mode)
        {
            processor.settings.analysisMode = mode;
            applyModeAsTheEditorDoes (*header, mode);
        }

        void layOut (int width, int height)
        {
            window.setSize (width, height);
            header->setBounds (0, 0, width, height);
        }

        // Reading the word also takes it, so a second call right after returns 0 unless something
        // posted again.
        juce::int32 takePostedWord()   { return GroupTables::getInstance().takeCommand (testGroup); }

        // Members are destroyed in reverse order. The processor therefore outlives everything
        // built on it, and the analyzer and oscilloscope outlive the header that holds references
        // to them.
        VarnicAudioProcessor processor;
        std::unique_ptr<ConnectedPartner> pre;
        SandwichLookAndFeel lookAndFeel;
        CommonBarModelComponent window;
        SpotHelpComponent spotHelp;
        // Built in the member initializer from the processor's record and spectrum FIFO, before
        // the constructor body creates the header that references it.
        std::unique_ptr<SpectrumAnalyzer> analyzer { std::make_unique<SpectrumAnalyzer> (processor, processor.settings.speAnaOscilloParameter, processor.spectrumFifo) };
        std::unique_ptr<Osilloscope> oscilloscope { std::make_unique<Osilloscope> (processor, &processor.settings.speAnaOscilloParameter, &processor.scopeFifo) };
        std::unique_ptr<AnalyzerHeaderComponents> header;
    };

    // Maps the names used in the case tables to the header's members. map::at throws
    // std::out_of_range for a misspelt name, which fails the test instead of reading a null
    // pointer.
    juce::Component& control (AnalyzerHeaderComponents& h, const juce::String& name)
    {
        const std::map<juce::String, juce::Component*> controls
        {
            { "fftSizeLabel", &h.fftSizeLabel }, { "fftSizeCombo", &h.fftSizeCombo }, { "targetLabel", &h.targetLabel },
            { "targetCombo", &h.targetCombo }, { "aToggle", &h.aToggle }, { "bToggle", &h.bToggle },
            { "diffToggle", &h.diffToggle }, { "phaseAToggle", &h.phaseAToggle }, { "phaseBToggle", &h.phaseBToggle },
            { "diffPhaseToggle", &h.diffPhaseToggle }, { "diffPowerToggle", &h.diffPowerToggle },
            { "peaksToggle", &h.peaksToggle }, { "configButton", &h.configButton },
            { "maxHarmonicsLabel", &h.maxHarmonicsLabel }, { "maxHarmonicsCombo", &h.maxHarmonicsCombo },
            { "hhfrGSelector", &h.hhfrGSelector }, { "analyzeButton", &h.analyzeButton }
        };

        // Every entry is the address of a member, so the dereference never meets a null pointer.
        return *controls.at (name);
    }

    /** For review images: the component as the window shows it, on its background. */
    juce::Image onWindowBackground (juce::Component& component)
    {
        // The image starts transparent and is filled with the theme background first, so controls
        // that draw with transparency look as they do in the window.
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (themeBackgroundColour);
        component.paintEntireComponent (g, true);
        return image;
    }

    void selectItem (juce::ComboBox& combo, int id)
    {
        // sendNotificationSync runs the combo's change handler before setSelectedId returns, so a
        // test can check the record on the very next line.
        combo.setSelectedId (id, juce::sendNotificationSync);
    }
}

// At 100 % the combos and labels are 60 wide with 5-pixel gaps. For example, targetCombo spans 60
// to 120, so fftSizeLabel starts at 125. The config button is pinned to the right edge at 717 - 20
// = 697. At 150 % it sits at 1075 - 30 = 1045.
TEST (AnalyzerHeader, LayoutPerModeAndZoom)
{
    struct Case
    {
        const char* name;
        int percent, mode, width;
        // An empty rectangle means the control is hidden for that mode and laid out with no size.
        std::vector<std::pair<const char*, R>> expected;
    };

    // In Hammerstein mode the selector and the Analyze button are 98 by 20 at y 1. Analyze ends at
    // 716, one pixel short of the 717-pixel bar.
    const Case cases[] =
    {
        { "spectrum 100 %", 100, analysisModeSpectrum, 717,
          { { "targetLabel", { 0, 0, 60, 22 } }, { "targetCombo", { 60, 0, 60, 22 } },
            { "fftSizeLabel", { 125, 0, 60, 22 } }, { "fftSizeCombo", { 185, 0, 60, 22 } },
            { "aToggle", { 250, 0, 85, 22 } }, { "bToggle", { 335, 0, 85, 22 } }, { "diffToggle", { 420, 0, 60, 22 } },
            { "peaksToggle", { 480, 0, 80, 22 } }, { "configButton", { 697, 3, 20, 16 } },
            { "diffPhaseToggle", {} }, { "phaseAToggle", {} }, { "analyzeButton", {} }, { "hhfrGSelector", {} } } },
        // At 150 % the combo boxes are 90 wide, the toggles A and B 127 (int(85 x 1.5)), the gaps 7.
        { "spectrum 150 %", 150, analysisModeSpectrum, 1075,
          { { "targetLabel", { 0, 0, 90, 33 } }, { "targetCombo", { 90, 0, 90, 33 } },
            { "fftSizeLabel", { 187, 0, 90, 33 } }, { "fftSizeCombo", { 277, 0, 90, 33 } },
            { "aToggle", { 374, 0, 127, 33 } }, { "bToggle", { 501, 0, 127, 33 } }, { "diffToggle", { 628, 0, 90, 33 } },
            { "peaksToggle", { 718, 0, 120, 33 } }, { "configButton", { 1045, 4, 30, 25 } } } },
        { "frequency response 100 %", 100, analysisModeFrequencyResponse, 717,
          { { "aToggle", {} }, { "bToggle", {} }, { "diffToggle", { 250, 0, 60, 22 } },
            { "diffPhaseToggle", { 310, 0, 60, 22 } }, { "peaksToggle", {} }, { "configButton", {} } } },
        { "hammerstein 100 %", 100, analysisModeHammerstein, 717,
          { { "targetCombo", { 60, 0, 60, 22 } }, { "fftSizeLabel", {} }, { "fftSizeCombo", {} },
            { "maxHarmonicsLabel", { 125, 0, 100, 22 } }, { "maxHarmonicsCombo", { 225, 0, 40, 22 } },
            { "hhfrGSelector", { 271, 1, 98, 20 } }, { "analyzeButton", { 618, 1, 98, 20 } }, { "diffToggle", {} } } },
        { "hammerstein 150 %", 150, analysisModeHammerstein, 1075,
          { { "maxHarmonicsLabel", { 187, 0, 150, 33 } }, { "maxHarmonicsCombo", { 337, 0, 60, 33 } },
            { "hhfrGSelector", { 405, 1, 148, 31 } }, { "analyzeButton", { 926, 1, 148, 31 } } } },
        // Narrower than its slots: the FFT-size combo gets the last 15 pixels, the rest nothing.
        { "spectrum, 200 wide", 100, analysisModeSpectrum, 200,
          { { "fftSizeCombo", { 185, 0, 15, 22 } }, { "aToggle", { 200, 0, 0, 22 } }, { "peaksToggle", { 200, 0, 0, 22 } },
            { "configButton", { 200, 3, 0, 16 } } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case builds a fresh fixture, so the zoom percent reaches the look-and-feel at
        // construction.
        HeaderFixture f (c.percent);
        f.setMode (c.mode);
        // The height scales with the zoom by integer arithmetic: 22 at 100 %, 22 * 150 / 100 = 33
        // at 150 %.
        f.layOut (c.width, 22 * c.percent / 100);

        for (const auto& [name, bounds] : c.expected)
            EXPECT_EQ (control (*f.header, name).getBounds(), bounds) << name;
    }
}

// A single fixture passes through all five modes twice. The second pass shows that returning to a
// mode restores its controls, texts and record, not just the first visit.
TEST (AnalyzerHeader, ModesShowTheirControlsUnderTheirNamesWithTheirOwnRecords)
{
    struct Case { int mode; juce::StringArray shown; juce::StringArray toggleTexts; };

    // toggleTexts: A, B, Diff, PhaseA, PhaseB, Diff Phase, Diff Power.
    const Case cases[] =
    {
        { analysisModeSpectrum, { "targetCombo", "fftSizeCombo", "aToggle", "bToggle", "diffToggle", "peaksToggle", "configButton" },
          { "Processed", "Bypassed", "Diff", "PhaseA", "PhaseB", "Diff Phase", "Diff Power" } },
        { analysisModeOscilloscope, { "targetCombo", "fftSizeCombo", "aToggle", "bToggle", "diffToggle" },
          { "Processed", "Bypassed", "Diff", "PhaseA", "PhaseB", "Diff Phase", "Diff Power" } },
        { analysisModeFrequencyResponse, { "targetCombo", "fftSizeCombo", "diffToggle", "diffPhaseToggle" },
          { "A", "B", "Gain", "PhaseA", "PhaseB", "Phase", "Diff Power" } },
        { analysisModeDynamicsTest, { "targetCombo", "fftSizeCombo", "aToggle", "bToggle", "diffToggle" },
          { "Processed", "Bypassed", "Diff", "PhaseA", "PhaseB", "Diff Phase", "Diff Power" } },
        { analysisModeHammerstein, { "targetCombo", "maxHarmonicsCombo", "hhfrGSelector", "analyzeButton" },
          { "A", "B", "Diff", "PhaseA", "PhaseB", "Diff Phase", "Diff Power" } },
    };

    // A control counts as shown when its bounds are non-empty. The list holds every control whose
    // presence is checked, including targetCombo, which each case expects shown.
    const juce::StringArray switchable { "fftSizeCombo", "aToggle", "bToggle", "diffToggle", "phaseAToggle", "phaseBToggle",
                                         "diffPhaseToggle", "diffPowerToggle", "peaksToggle", "configButton",
                                         "maxHarmonicsCombo", "hhfrGSelector", "analyzeButton", "targetCombo" };

    // One bar through every mode and back to the first, as the editor switches.
    HeaderFixture f;
    f.layOut (717, 22);

    // Each mode's record differs, so the toggles show which record they read.
    for (int mode = 0; mode < numAnalysisModes; ++mode)
    {
        // Even modes turn showA on and odd modes turn showDiff on. The A and Diff toggle states
        // checked below therefore reveal which mode's record the bar reads.
        f.record().modeParameters[mode]->showA = (mode % 2 == 0);
        f.record().modeParameters[mode]->showDiff = (mode % 2 == 1);
    }

    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String ("mode ") + juce::String (c.mode) + ", pass " + juce::String (pass));
            f.setMode (c.mode);

            for (const auto& name : switchable)
                EXPECT_EQ (! control (*f.header, name).getBounds().isEmpty(), c.shown.contains (name)) << name;

            auto* h = f.header.get();
            const juce::StringArray texts { h->aToggle.getButtonText(), h->bToggle.getButtonText(), h->diffToggle.getButtonText(),
                                            h->phaseAToggle.getButtonText(), h->phaseBToggle.getButtonText(),
                                            h->diffPhaseToggle.getButtonText(), h->diffPowerToggle.getButtonText() };
            EXPECT_EQ (texts, c.toggleTexts);
            EXPECT_EQ (h->aToggle.getToggleState(), c.mode % 2 == 0);
            EXPECT_EQ (h->diffToggle.getToggleState(), c.mode % 2 == 1);

            // On the first pass only, the bar is painted for spectrum, frequency response and
            // Hammerstein and saved as an image.
            if (pass == 0 && c.mode != analysisModeOscilloscope && c.mode != analysisModeDynamicsTest)
            {
                f.header->setBounds (0, 0, 717, 22);
                ComponentSnapshot (onWindowBackground (*f.header)).saveForReview ("AnalyzerHeader mode " + juce::String (c.mode));
            }
        }
    }
}

namespace
{
    // Serialises the record to XML and appends showDiffPower as 0 or 1. Two equal strings then
    // mean the record did not change.
    juce::String recordText (const ModeDependentParameter& record)
    {
        return std::unique_ptr<juce::XmlElement> (record.createXml())->toString() + juce::String ((int) record.showDiffPower.get());
    }
}

// Target changes post restartGenerators only in Hammerstein mode. Max harmonics and Analyze always
// post it there, and every curve toggle posts nothing.
TEST (AnalyzerHeader, HandlersWriteTheRecordsAndPostRestartWhereAsked)
{
    // field reads what the control writes; expected is its value afterwards, where
    // "flipped" is the opposite of its preset. Other modes' records never change.
    struct Case
    {
        const char* name;
        int mode;
        std::function<void (AnalyzerHeaderComponents&)> act;
        std::function<juce::String (HeaderFixture&)> field;
        juce::String expected;
        juce::int32 postedWord;
    };

    // Builds a reader for one boolean member of a given mode's record, through a pointer to
    // member. It returns "0" or "1", so a flip can be compared as text.
    const auto curve = [] (int mode, RelaxedAtomic<bool> ModeDependentParameter::* member)
    {
        return [mode, member] (HeaderFixture& f) { return juce::String ((int) (f.record().modes[mode].*member).get()); };
    };
    // The click lands at (5, 5), inside every toggle at the 717 by 22 layout used here.
    const auto click = [] (juce::ToggleButton AnalyzerHeaderComponents::* toggle)
    {
        return [toggle] (AnalyzerHeaderComponents& h) { SyntheticMouse (h.*toggle).click ({ 5, 5 }); };
    };
    // Target ids as the case names use them: 2 is L, 3 is R, 4 is S.
    const auto chmode = [] (HeaderFixture& f) { return juce::String (f.record().chmode.get()); };
    using H = AnalyzerHeaderComponents;
    using M = ModeDependentParameter;

    const Case cases[] =
    {
        { "target S in mode 0", analysisModeSpectrum, [] (auto& h) { selectItem (h.targetCombo, 4); }, chmode, "4", 0 },
        { "target R in mode 2", analysisModeFrequencyResponse, [] (auto& h) { selectItem (h.targetCombo, 3); }, chmode, "3", 0 },
        { "target L in mode 4", analysisModeHammerstein, [] (auto& h) { selectItem (h.targetCombo, 2); }, chmode, "2",
          GroupCommand::restartGenerators },
        { "max harmonics 6", analysisModeHammerstein, [] (auto& h) { selectItem (h.maxHarmonicsCombo, 6); },
          [] (auto& f) { return juce::String (f.hammerstein().maxHarmonics.get()); }, "6", GroupCommand::restartGenerators },
        { "Analyze", analysisModeHammerstein, [] (auto& h) { h.analyzeButton.triggerClick(); },
          [] (auto&) { return juce::String(); }, "", GroupCommand::restartGenerators },
        { "Processed in mode 0", analysisModeSpectrum,      click (&H::aToggle),         curve (0, &M::showA),         "flipped", 0 },
        { "Bypassed in mode 3",  analysisModeDynamicsTest,  click (&H::bToggle),         curve (3, &M::showB),         "flipped", 0 },
        { "Diff in mode 1",      analysisModeOscilloscope,  click (&H::diffToggle),      curve (1, &M::showDiff),      "flipped", 0 },
        { "Peaks in mode 0",     analysisModeSpectrum,      click (&H::peaksToggle),     curve (0, &M::showPeak),      "flipped", 0 },
        { "Gain in mode 2",      analysisModeFrequencyResponse, click (&H::diffToggle),  curve (2, &M::showDiff),      "flipped", 0 },
        { "Phase in mode 2",     analysisModeFrequencyResponse, click (&H::diffPhaseToggle), curve (2, &M::showPhaseDiff), "flipped", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HeaderFixture f;
        f.setMode (c.mode);
        f.layOut (717, 22);

        std::vector<juce::String> recordsBefore;
        for (auto& record : f.record().modes)
            recordsBefore.push_back (recordText (record));

        // The value is read before acting, because a "flipped" expectation depends on the preset,
        // whatever it is.
        const auto before = c.field (f);
        c.act (*f.header);
        // Lets any handler or posting work queued on the message loop run before the checks.
        MessageLoop::runFor (10);

        if (c.expected == "flipped")
            EXPECT_EQ (c.field (f), before == "1" ? "0" : "1");
        else
            EXPECT_EQ (c.field (f), c.expected);

        EXPECT_EQ (f.takePostedWord(), c.postedWord);

        // Each other mode's record must serialise to the same text as before the action, so a
        // handler that wrote the wrong mode's record fails here.
        for (int m = 0; m < numAnalysisModes; ++m)
            if (m != c.mode)
                EXPECT_EQ (recordText (f.record().modes[m]), recordsBefore[(size_t) m]) << "mode " << m;
    }
}

// The combo's item id is the FFT order: id 12 selects 2^12 = 4096 and order 9 shows 512.
TEST (AnalyzerHeader, FftSizeChangePreparesTheAnalyzerAndTellsTheOwner)
{
    HeaderFixture f;
    f.setMode (analysisModeSpectrum);
    std::vector<int> told;
    f.header->onFftOrderChanged = [&told] (int order) { told.push_back (order); };

    selectItem (f.header->fftSizeCombo, 12);   // "4096"

    EXPECT_EQ (f.header->fftSizeCombo.getText(), "4096");
    EXPECT_EQ (f.record().fftOrder, 12);
    EXPECT_EQ (told, std::vector<int> { 12 });
    // An FFT size change posts no command to the group.
    EXPECT_EQ (f.takePostedWord(), 0);

    // A refresh shows the stored order without preparing or telling anyone.
    f.record().fftOrder = 9;
    // The refresh only reloads the combo from the record, so the callback list stays at its one
    // entry.
    f.header->refreshFromParameters();
    EXPECT_EQ (f.header->fftSizeCombo.getText(), "512");
    EXPECT_EQ (told.size(), 1u);
}

// With order 12 the fed 256 samples fill 256 / 4096 = 0.0625 of a frame. With order 9 they fill
// 256 / 512 = 0.5. The measured ratio therefore tells which transform size the analyzer runs.
TEST (AnalyzerHeader, FftSizeChoiceReframesTheRunningAnalyzer)
{
    // In the frequency-response framing a frame starts at a positive bypassed sample;
    // 256 samples later it is 256 / N full, N being the transform the bar prepared.
    struct Case { int fftOrder; float fillRatio; };

    for (auto c : { Case { 12, 256.0f / 4096.0f }, Case { 9, 256.0f / 512.0f } })
    {
        SCOPED_TRACE (c.fftOrder);
        SpectrumViewRig rig (100, analysisModeFrequencyResponse);
        rig.waitForReset();
        auto& record = rig.processor.settings.speAnaOscilloParameter;
        Osilloscope scope (rig.processor, &record, &rig.processor.scopeFifo);
        // The header drives the rig's live view rather than a fixture's analyzer, and gets no
        // spot-help component.
        AnalyzerHeaderComponents header (rig.processor, *rig.view, scope, &record, nullptr);
        rig.editor.addAndMakeVisible (header);

        selectItem (header.fftSizeCombo, c.fftOrder);

        std::vector<float> pulse (256, 0.0f);
        pulse[0] = 1.0f;
        rig.feed (AnalysisFrames::dualMono (std::vector<float> (256, 0.0f), pulse));

        EXPECT_FLOAT_EQ (rig.view->fillRatio.get(), c.fillRatio);
    }
}

// Column 0 of the selector stores showAsHHFR true and column 1 stores false. The column 1 click is
// repeated to show that choosing the selected cell again still recomputes the display.
TEST (AnalyzerHeader, HhfrGSelectorStoresTheChoiceAndRedrawsEvenOnReselect)
{
    struct Step { int column; bool showAsHHFR; };

    HeaderFixture f;
    f.setMode (analysisModeHammerstein);
    f.layOut (717, 22);
    SyntheticMouse mouse (f.header->hhfrGSelector);
    // The centre of a column: 0.25 of the width for column 0, 0.75 for column 1. At a width of 98
    // that is 24.5 and 73.5.
    const auto cell = [&] (int col) { return juce::Point<float> ((float) f.header->hhfrGSelector.getWidth() * (0.25f + 0.5f * (float) col), 10.0f); };

    for (auto step : { Step { 0, true }, Step { 1, false }, Step { 1, false }, Step { 0, true } })
    {
        SCOPED_TRACE (step.column);
        // Clears the flag so the check after the click sees only the recompute that this click
        // caused.
        f.analyzer->newDataAvailable.exchange (false);
        mouse.click (cell (step.column));

        EXPECT_EQ (f.hammerstein().showAsHHFR, step.showAsHHFR);
        EXPECT_TRUE (f.analyzer->newDataAvailable.exchange (false));   // the display was recomputed
        EXPECT_EQ (f.takePostedWord(), 0);
    }

    // The refresh reads the record back into the selector: false marks cell (1, 0) and clears cell
    // (0, 0).
    f.hammerstein().showAsHHFR = false;
    f.header->refreshFromParameters();
    EXPECT_EQ (f.header->hhfrGSelector.getCellState (1, 0), 1);
    EXPECT_EQ (f.header->hhfrGSelector.getCellState (0, 0), 0);
}

namespace
{
    /** The command words and the table entries either side of them. */
    std::vector<juce::int64> allCommandWords()
    {
        // Instance slots, group command words and input switches are all collected. An unchanged
        // snapshot then shows that nothing was written to any of the three tables.
        auto& tables = GroupTables::getInstance();
        std::vector<juce::int64> words;

        for (auto& slot : tables.instanceSlots)
            words.push_back (slot.load());
        for (auto& word : tables.groupCommandWords)
            words.push_back (word.load());
        for (auto& inputSwitch : tables.groupInputSwitch)
            words.push_back (inputSwitch.load());

        return words;
    }
}

TEST (AnalyzerHeader, GroupOutOfRangePostsNothing)
{
    // Each of numGroups, -1 and 1000 lies outside the group table's index range.
    for (int group : { numGroups, -1, 1000 })
    {
        SCOPED_TRACE (group);
        HeaderFixture f;
        f.setMode (analysisModeHammerstein);
        f.processor.settings.group = group;
        const auto before = allCommandWords();

        f.header->analyzeButton.triggerClick();
        selectItem (f.header->targetCombo, 3);
        selectItem (f.header->maxHarmonicsCombo, 2);
        MessageLoop::runFor (10);

        EXPECT_EQ (allCommandWords(), before);
        // Only the posting is suppressed; the combo still writes its record.
        EXPECT_EQ (f.hammerstein().maxHarmonics, 2);   // the setting itself is still taken
    }
}

TEST (AnalyzerHeader, AnalysisModeOutOfRangeUsesTheFirstModesRecordLikeTheAnalyzer)
{
    // The mode stays stored as set; the bar and the analyzer both take the first mode's
    // display record, and no other mode's record changes.
    for (int mode : { 7, -1 })
    {
        SCOPED_TRACE (mode);
        HeaderFixture f;
        f.layOut (717, 22);

        // Each record differs, so the toggles and the axis show which record is read.
        for (int m = 0; m < numAnalysisModes; ++m)
        {
            auto& record = f.record().modes[m];
            record.showA = m == 0;
            record.showDiff = m != 0;
            // Mode m's record starts its axis at -10 (m + 1): -10 for mode 0, -20 for mode 1. The
            // axis start read back therefore names the record in use.
            record.y1rangeStart = -10.0f * (float) (m + 1);
            record.y1rangeEnd = 5.0f;
        }

        // Mode 1's record has showA off and showDiff on. The switch to the out-of-range mode must
        // visibly change both toggles.
        f.setMode (analysisModeOscilloscope);   // the bar shows another record first
        f.setMode (mode);
        EXPECT_EQ ((int) f.processor.settings.analysisMode, mode);
        EXPECT_TRUE (f.header->aToggle.getToggleState());
        EXPECT_FALSE (f.header->diffToggle.getToggleState());

        // The analyzer replaces the given start of -120 with mode 0's -10, reading the same record
        // as the bar.
        f.analyzer->setLeftAxis ({ 100, 0, -120.0f, 0.0f, false, 5 });
        EXPECT_EQ (f.analyzer->getAxes().y1.valueStart, -10.0f);

        std::vector<juce::String> othersBefore;
        // Mode 0 is left out because the clicks below are meant to change it. The vector therefore
        // holds mode m at index m - 1.
        for (int m = 1; m < numAnalysisModes; ++m)
            othersBefore.push_back (recordText (f.record().modes[m]));

        SyntheticMouse (f.header->diffToggle).click ({ 1, 1 });
        SyntheticMouse (f.header->aToggle).click ({ 1, 1 });
        EXPECT_TRUE (f.record().modes[0].showDiff.get());
        EXPECT_FALSE (f.record().modes[0].showA.get());

        for (int m = 1; m < numAnalysisModes; ++m)
            EXPECT_EQ (recordText (f.record().modes[m]), othersBefore[(size_t) m - 1]) << "mode " << m;
    }
}

TEST (AnalyzerHeader, MissingHammersteinRecordChangesNothing)
{
    HeaderFixture f;
    f.setMode (analysisModeHammerstein);
    f.layOut (717, 22);

    // A reference to the table slot, so setting it to nullptr removes the Hammerstein record from
    // the processor's table.
    auto& entry = f.processor.settings.analysisModeParameters[analysisModeHammerstein];
    auto* const record = entry;
    entry = nullptr;

    f.header->refreshFromParameters();
    selectItem (f.header->maxHarmonicsCombo, 7);
    f.analyzer->newDataAvailable.exchange (false);
    // At the 717 by 22 layout the selector is 98 wide. x = 75 lies in column 1, which would store
    // false if the record were reachable.
    SyntheticMouse (f.header->hhfrGSelector).click ({ 75, 10 });
    MessageLoop::runFor (10);

    // 4 and true are the untouched record's values, so neither the combo nor the selector wrote
    // through a null record.
    EXPECT_EQ (f.hammerstein().maxHarmonics, 4);
    EXPECT_TRUE (f.hammerstein().showAsHHFR);
    EXPECT_FALSE (f.analyzer->newDataAvailable.load());
    EXPECT_EQ (f.takePostedWord(), 0);

    // Puts the pointer back before the fixture is destroyed, so the processor's own cleanup finds
    // its record.
    entry = record;
}

TEST (AnalyzerHeader, HoverHelpOfCombosAndSelectorCells)
{
    HeaderFixture f;
    f.setMode (analysisModeHammerstein);
    f.layOut (717, 22);
    auto& h = *f.header;

    struct Step { juce::Component* control; const char* event; juce::Point<float> at; const char* shown; };

    const Step steps[] =
    {
        { &h.fftSizeCombo,      "enter", { 5, 5 },  "FFT Size used for spectrum analyzer and frequency response." },
        { &h.fftSizeCombo,      "exit",  { 5, 5 },  "" },
        { &h.targetCombo,       "enter", { 5, 5 },  "Analysis target channel. S is the difference of L and R ( L - R )." },
        { &h.targetCombo,       "exit",  { 5, 5 },  "" },
        { &h.maxHarmonicsCombo, "enter", { 5, 5 },  "Maximum hamornics to be studied." },
        { &h.maxHarmonicsCombo, "exit",  { 5, 5 },  "" },
        { &h.hhfrGSelector,     "move",  { 75, 5 }, "Display the G(m), which represents the frequency response of the linear filter in the m-th branch of the Hammerstein model." },
        { &h.hhfrGSelector,     "move",  { 5, 5 },  "Display the HHFR(m), which represents the frequency response of m-th higher harmonic." },
        { &h.hhfrGSelector,     "exit",  { 5, 5 },  "" },
        { &h.aToggle,           "enter", { 5, 5 },  "" },   // the curve toggles have no help
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.event) + " " + step.control->getName() + " " + step.at.toString());
        // Each step uses a fresh mouse on the step's control. The help text shown depends only on
        // the event and position.
        SyntheticMouse mouse (*step.control);

        // Enter and exit go to the combos. The selector also takes moves, because its help changes
        // from cell to cell without leaving the component.
        if (juce::String (step.event) == "enter")
            mouse.enter (step.at);
        else if (juce::String (step.event) == "move")
            mouse.move (step.at);
        else
            mouse.exit (step.at);

        EXPECT_EQ (f.spotHelp.getHelpText(), step.shown);
    }
}

TEST (AnalyzerHeader, AnalyzeButtonFollowsTheAnalyzersProgress)
{
    struct Case { float fillRatio; const char* text; };

    HeaderFixture f;
    f.setMode (analysisModeHammerstein);

    // A fill ratio between 0 and 1 shows "Analyzing ...", while both 0 and a full 1.0 show
    // "Analyze". Going from 1.0 to 0.01 shows that a new partial frame switches the text back.
    for (auto c : { Case { 0.5f, "Analyzing ..." }, Case { 1.0f, "Analyze" }, Case { 0.01f, "Analyzing ..." }, Case { 0.0f, "Analyze" } })
    {
        SCOPED_TRACE (c.fillRatio);
        f.analyzer->fillRatio = c.fillRatio;
        // The analyzer reports every 50 ms.
        MessageLoop::runUntil ([&] { return f.header->analyzeButton.getButtonText() == c.text; });
        EXPECT_EQ (f.header->analyzeButton.getButtonText(), c.text);
    }

    // Gone with the bar: the analyzer's next reports reach nothing.
    f.header.reset();
    f.analyzer->fillRatio = 0.5f;
    // 120 ms covers more than two 50 ms reports. Any report still aimed at the destroyed header
    // would touch freed memory during this run.
    MessageLoop::runFor (120);
}

TEST (AnalyzerHeader, ConfigDialogOpensHidesReopensAndGoesWithTheNextRefresh)
{
    if (! DesktopWindows::allow())
        GTEST_SKIP() << "needs an X display";

    HeaderFixture f;
    f.setMode (analysisModeSpectrum);
    f.layOut (717, 22);
    // The window is enlarged and put on the desktop, so the dialog has a real display to open on
    // and to be measured against.
    f.window.setSize (900, 420);
    f.window.addToDesktop (0);

    ASSERT_EQ (f.header->configDialog, nullptr);
    f.header->configButton.triggerClick();
    // Lets the click's queued work run before the dialog is looked up.
    MessageLoop::runFor (20);

    auto* dialog = f.header->configDialog.get();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->getName(), "Spectrum Analyzer Config");
    EXPECT_TRUE (dialog->isAlwaysOnTop());
    EXPECT_FALSE (dialog->isResizable());
    ASSERT_NE (dynamic_cast<SpaConfigView*> (dialog->getContentComponent()), nullptr);
    // At 100 % the content is 140 by 216. Doubling the zoom later gives 280 by 432.
    EXPECT_EQ (dialog->getContentComponent()->getWidth(), 140);
    EXPECT_EQ (dialog->getContentComponent()->getHeight(), 216);

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (dialog->getScreenBounds());
    ASSERT_NE (display, nullptr);
    EXPECT_TRUE (display->userArea.contains (dialog->getScreenBounds()));

    ComponentSnapshot (onWindowBackground (*dialog->getContentComponent())).saveForReview ("SpaConfigView 100");

    // Escape closes it by hiding it; the same window comes back.
    EXPECT_TRUE (dialog->escapeKeyPressed());
    EXPECT_FALSE (dialog->isVisible());
    // Hiding keeps the same object, so the next click shows this window again rather than building
    // a new one.
    EXPECT_EQ (f.header->configDialog.get(), dialog);

    f.header->configButton.triggerClick();
    MessageLoop::runFor (20);
    EXPECT_EQ (f.header->configDialog.get(), dialog);
    EXPECT_TRUE (dialog->isVisible());

    // The window follows its content when the editor's zoom changes.
    const auto windowSizeAt100 = dialog->getBounds().getWidth();
    f.window.setScalePercent (200);
    // The window's width grows by the same 140 pixels as its content, 280 - 140. The wait ends
    // only once that width is reached.
    MessageLoop::runUntil ([&] { return dialog->getBounds().getWidth() == windowSizeAt100 + 140; });
    EXPECT_EQ (dialog->getContentComponent()->getWidth(), 280);
    EXPECT_EQ (dialog->getContentComponent()->getHeight(), 432);
    EXPECT_EQ (dialog->getBounds().getWidth(), windowSizeAt100 + 140);

    // Its close button hides it too.
    dialog->closeButtonPressed();
    EXPECT_FALSE (dialog->isVisible());

    // A mode change deletes it.
    f.setMode (analysisModeOscilloscope);
    // The mode change deletes the hidden dialog too, not just a visible one.
    EXPECT_EQ (f.header->configDialog, nullptr);
}

TEST (AnalyzerHeader, ConfigDialogStaysOnTheDisplay)
{
    struct Case { const char* name; juce::Point<int> pointer; juce::Point<int> expected; };

    // A 1920 x 1040 user area below a 40-pixel panel; the dialog is 280 x 432 (zoom 200).
    const R userArea (0, 40, 1920, 1040);
    // The user area spans y 40 to 1080 and x 0 to 1920.
    const juce::Point<int> size (280, 432);

    // The dialog opens 10 pixels right of and below the pointer, then is pushed inside the user
    // area. Near the right edge, 1800 + 10 + 280 = 2090 exceeds 1920, so x becomes 1920 - 280 =
    // 1640. Near the bottom, y becomes 1080 - 432 = 648. Above the area, 0 + 10 = 10 is raised to
    // 40. Left of the display, x is held at 0.
    const Case cases[] =
    {
        { "pointer in the middle",        { 800, 500 },   { 810, 510 } },
        { "near the right edge",          { 1800, 500 },  { 1640, 510 } },
        { "near the bottom",              { 800, 1000 },  { 810, 648 } },
        { "bottom right corner",          { 1919, 1079 }, { 1640, 648 } },
        { "above the user area",          { 100, 0 },     { 110, 40 } },
        { "far off (scaled twice)",       { 4000, 3000 }, { 1640, 648 } },
        { "left of the display",          { -500, 300 },  { 0, 310 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (AnalyzerHeaderComponents::placeConfigDialog (c.pointer, size, userArea), c.expected) << c.name;
}

TEST (AnalyzerHeader, ConfigDialogOpensOnTheDisplayAtEveryZoomAndDesktopScale)
{
    if (! DesktopWindows::allow())
        GTEST_SKIP() << "needs an X display";

    struct Case { int percent; float desktopScale; };

    for (auto c : { Case { 100, 1.0f }, Case { 200, 1.0f }, Case { 100, 1.5f }, Case { 200, 2.0f } })
    {
        SCOPED_TRACE (juce::String (c.percent) + "% at desktop scale " + juce::String (c.desktopScale));
        auto& desktop = juce::Desktop::getInstance();
        // The global scale changes how component sizes map to screen pixels, so the dialog is
        // checked against each display scale and zoom pair.
        desktop.setGlobalScaleFactor (c.desktopScale);
        {
            // The fixture lives in an inner scope, so it is destroyed before the scale goes back
            // to 1.0 for the next case and the tests after.
            HeaderFixture f (c.percent);
            f.setMode (analysisModeSpectrum);
            // The window grows with the zoom, as the editor's would, so the dialog opens from a
            // realistically sized window.
            f.window.setSize (900 * c.percent / 100, 420 * c.percent / 100);
            f.window.addToDesktop (0);
            f.header->showConfigDialog();
            MessageLoop::runFor (20);

            ASSERT_NE (f.header->configDialog, nullptr);
            const auto bounds = f.header->configDialog->getScreenBounds();
            const auto* display = desktop.getDisplays().getDisplayForRect (bounds);
            ASSERT_NE (display, nullptr);
            EXPECT_TRUE (display->userArea.contains (bounds)) << bounds.toString() << " on " << display->userArea.toString();
        }
        desktop.setGlobalScaleFactor (1.0f);
    }
}

TEST (AnalyzerHeader, ComponentsDropTheirLookAndFeelsBeforeTheyGo)
{
    // The check relies on JUCE's failed-assertion reports, which only debug builds produce.
    if (! JuceAssertionLog::assertionsAreReported)
        GTEST_SKIP() << "JUCE reports failed assertions in debug builds only";

    if (! DesktopWindows::allow())
        GTEST_SKIP() << "needs an X display";

    JuceAssertionLog assertions;
    {
        // The editor's order: the window drops its look-and-feel, then the header goes
        // (with its open dialog), then the look-and-feel.
        auto lookAndFeel = std::make_unique<SandwichLookAndFeel>();
        HeaderFixture f;
        f.window.setLookAndFeel (lookAndFeel.get());
        f.setMode (analysisModeSpectrum);
        f.layOut (717, 22);
        f.window.addToDesktop (0);
        f.header->showConfigDialog();
        ASSERT_NE (f.header->configDialog, nullptr);

        // The window lets go of the look-and-feel before the header, with its dialog, is
        // destroyed. Only then is the look-and-feel itself freed. Any component still using it at
        // that point would raise an assertion in juce_LookAndFeel.cpp.
        f.window.setLookAndFeel (nullptr);
        f.header.reset();
        lookAndFeel.reset();
    }

    EXPECT_TRUE (assertions.getFailuresIn ("juce_LookAndFeel.cpp").isEmpty())
        << assertions.getFailures().joinIntoString (", ");
}

TEST (AnalyzerHeader, TargetBoxStartsTheAveragesOfTheNewChannel)
{
    // L a sine 20 dB louder than R on the same bin, window off. Averaged on L, then the
    // box switches to R: the processed area tops at R's level, as R averaged from the
    // start, 10 log10(0.1^2 x 1024 / (2 x 44100)) = -39.35 dB before the slope.
    constexpr int n = 1024, bin = 23;
    constexpr double rate = 44100.0;
    const auto f = (float) (bin * rate / n);
    // The bin lies at 23 * 44100 / 1024 = 990.5 Hz. The 4.5 dB-per-octave slope around 1 kHz adds
    // 4.5 * log2(0.9905), about -0.06 dB, so R is expected near -39.41 dB.
    const auto levelOfR = 10.0f * std::log10 (0.01f * (float) n / (2.0f * (float) rate)) + 4.5f * std::log2 (f / 1000.0f);
    // Counts pixels of the processed area's colour: red and green above 60, blue below a third of
    // red.
    const auto yellowish = [] (juce::Colour c) { return c.getRed() > 60 && c.getGreen() > 60 && c.getBlue() < c.getRed() / 3; };

    AnalysisFrames frames;
    frames.channels[processedLeft] = TestSignals::sine (8 * n, 1.0f, (double) bin / n);
    frames.channels[processedRight] = TestSignals::sine (8 * n, 0.1f, (double) bin / n);
    frames.channels[bypassedLeft] = frames.channels[bypassedRight] = std::vector<float> (8 * n, 0.0f);

    // Both averaging kinds are checked. A carried-over maximum or mean from L would leave the area
    // far above R's level.
    for (const auto averageMode : { averageModeArithmetic, averageModeMaximum })
    {
        SCOPED_TRACE (averageMode == averageModeArithmetic ? "AVG" : "MAX");
        SpectrumViewRig rig;
        auto& record = rig.processor.settings.speAnaOscilloParameter;
        Osilloscope oscilloscope (rig.processor, &record, &rig.processor.scopeFifo);
        AnalyzerHeaderComponents header (rig.processor, *rig.view, oscilloscope, &record, nullptr);
        record.modes[0].spaAvgMode = averageMode;
        record.modes[0].showB = false;
        rig.view->windowEnabled = false;

        // Averages on L first. Its sine is ten times R's amplitude, 20 dB louder on the same bin.
        selectItem (header.targetCombo, 2);
        rig.waitForReset();
        rig.feed (frames);

        selectItem (header.targetCombo, 3);
        EXPECT_EQ (record.chmode.get(), 3);
        // Waits for the reset the target switch starts, so R's frames are averaged from a fresh
        // start.
        rig.waitForReset();
        rig.feed (frames);

        const auto image = rig.renderForReview (juce::String ("target-switched-") + (averageMode == averageModeArithmetic ? "avg" : "max"));
        const auto axes = rig.view->getAxes();
        // The analyzer's own axes convert the bin frequency and R's level to pixels, so the check
        // follows the view's layout.
        const auto x = (int) axes.x.valueToPixel (f);
        const auto y = (int) axes.y1.valueToPixel (levelOfR);
        const auto snapshot = ComponentSnapshot (image);
        // A 3-pixel column around the bin, from the plot's top edge down to 2 pixels above R's
        // level. It must hold no area pixels.
        const auto column = juce::Rectangle<int> (x - 1, (int) axes.y1.pixelEnd, 3, y - 2 - (int) axes.y1.pixelEnd);
        EXPECT_EQ (snapshot.count (column, yellowish), 0) << "the area rises above R's level";
        // A 3 by 5 box straddling R's level must hold some area pixels, which shows that R's
        // spectrum is drawn at all.
        EXPECT_GT (snapshot.count ({ x - 1, y - 2, 3, 5 }, yellowish), 0) << "no area at R's level";
    }
}
