/*
 * Builds the header bar and wires each control to write straight into the settings records, then
 * trigger the analyzer or post a generator restart. refreshFromParameters pushes the records back
 * into the controls without notifications, so a reload fires no handler. resized packs the shown
 * controls left to right in zoomed widths, and takes the config and Analyze buttons from the
 * right. The config dialog is built on first use, hidden rather than deleted when closed, and
 * placed near the pointer.
 */
#include "AnalyzerHeaderComponents.h"

#include "controls/ZoomLookup.h"
#include "engine/pairing/GroupCommand.h"
#include "engine/VarnicAudioProcessor.h"
#include "SpaConfigView.h"
#include "SpectrumAnalyzer.h"

namespace
{
    const juce::String hhfrHelp ("Display the HHFR(m), which represents the frequency response of m-th higher harmonic.");
    const juce::String gHelp ("Display the G(m), which represents the frequency response of the linear filter in the m-th branch of the Hammerstein model.");

    /** The configuration dialog: its close button, like Escape, only hides it. */
    class HidingDialogWindow : public juce::DialogWindow
    {
    public:
        using juce::DialogWindow::DialogWindow;
        // Only hiding keeps the window and its SpaConfigView alive, so showConfigDialog can show
        // the same one again.
        void closeButtonPressed() override   { setVisible (false); }
    };
}

AnalyzerHeaderComponents::AnalyzerHeaderComponents (VarnicAudioProcessor& audioProcessor, SpectrumAnalyzer& analyzer,
                                                    Osilloscope& scope, SpeAnaOscilloParameter* record,
                                                    SpotHelpViewIF* helpPanel)
    : processor (audioProcessor),
      spectrumAnalyzer (analyzer),
      oscilloscope (scope),
      parameters (*record),
      spotHelp (helpPanel)
{
    jassert (record != nullptr);

    // The item ID is the FFT order itself and the text is its size. Order 10 shows "1024" with ID
    // 10, so getSelectedId gives the order directly.
    for (int order = SpeAnaOscilloParameter::minFftOrder; order <= SpeAnaOscilloParameter::maxFftOrder; ++order)
        fftSizeCombo.addItem (juce::String (1 << order), order);

    // IDs start at 1: L+R is 1, L 2, R 3, S 4. chmode stores that ID.
    targetCombo.addItemList ({ "L+R", "L", "R", "S" }, 1);

    // The ID equals the harmonic count, so the handler stores it unchanged.
    for (int harmonics = HammersteinParameter::minHarmonics; harmonics <= HammersteinParameter::maxHarmonicsLimit; ++harmonics)
        maxHarmonicsCombo.addItem (juce::String (harmonics), harmonics);

    // Every control is added and visible. resized hides one by giving it empty bounds.
    for (auto* child : std::initializer_list<juce::Component*> { &fftSizeLabel, &fftSizeCombo, &targetLabel, &targetCombo,
                                                                &aToggle, &bToggle, &diffToggle, &phaseAToggle, &phaseBToggle,
                                                                &diffPhaseToggle, &diffPowerToggle, &peaksToggle, &configButton,
                                                                &maxHarmonicsLabel, &maxHarmonicsCombo, &hhfrGSelector, &analyzeButton })
        addAndMakeVisible (child);

    // The record is written first, then the analyzer is told to prepare, and the owner is told
    // last.
    fftSizeCombo.onChange = [this]
    {
        const auto order = fftSizeCombo.getSelectedId();
        parameters.fftOrder = order;
        spectrumAnalyzer.prepareFft();

        if (onFftOrderChanged != nullptr)
            onFftOrderChanged (order);
    };

    targetCombo.onChange = [this]
    {
        parameters.chmode = targetCombo.getSelectedId();

        // The Hammerstein measurement of the new channel needs a fresh sweep; elsewhere the
        // averages of the old channel start again, as after a new FFT size.
        if (processor.settings.analysisMode == analysisModeHammerstein)
            postRestart();
        else
            spectrumAnalyzer.resetRequest.exchange (true);
    };

    for (auto& curve : curveToggles())
    {
        // The vector is temporary, but the captured reference points at a member toggle, which
        // lives as long as the bar. The member pointer is copied.
        curve.toggle.onClick = [this, &toggle = curve.toggle, field = curve.field]
        {
            (currentModeParameters().*field) = toggle.getToggleState();
        };
    }

    configButton.onClick = [this] { showConfigDialog(); };

    maxHarmonicsCombo.onChange = [this]
    {
        // Without a Hammerstein record the choice is ignored and nothing restarts.
        if (auto* hammerstein = hammersteinParameters())
        {
            hammerstein->maxHarmonics = maxHarmonicsCombo.getSelectedId();
            postRestart();
        }
    };

    hhfrGSelector.onCellStateChange = [this] (int state, int col, int)
    {
        // Only state 1 writes the record; every other cell state change is passed over.
        if (state != 1)
            return;

        if (auto* hammerstein = hammersteinParameters())
        {
            // Column 0 is the "HHFR" cell and column 1 the "G" cell.
            hammerstein->showAsHHFR = (col == 0);
            spectrumAnalyzer.recomputeHammersteinDisplay();
        }
    };

    // Analyze only restarts the generators; the progress shown on the button comes through the
    // analyzer's listener list.
    analyzeButton.onClick = [this] { postRestart(); };

    fftSizeCombo.onMouseEnterExit = SpotHelpViewIF::hoverCallback (spotHelp, "FFT Size used for spectrum analyzer and frequency response.");
    targetCombo.onMouseEnterExit = SpotHelpViewIF::hoverCallback (spotHelp, "Analysis target channel. S is the difference of L and R ( L - R ).");
    maxHarmonicsCombo.onMouseEnterExit = SpotHelpViewIF::hoverCallback (spotHelp, "Maximum hamornics to be studied.");

    hhfrGSelector.onMouseOverCell = [this] (bool over, int col, int)
    {
        // Leaving the selector clears the help text; a column other than 0 or 1 leaves it as it
        // was.
        if (! over)
            showHelp ({});
        else if (col == 0)
            showHelp (hhfrHelp);
        else if (col == 1)
            showHelp (gHelp);
    };

    // The analyzer keeps this pointer until the destructor removes it.
    spectrumAnalyzer.progressListeners.add (&analyzeButton);
    refreshFromParameters();
}

AnalyzerHeaderComponents::~AnalyzerHeaderComponents()
{
    // The button is removed first, so the analyzer never keeps a pointer to a destroyed member.
    spectrumAnalyzer.progressListeners.removeFirstMatchingValue (&analyzeButton);
    // Deleting the window also deletes its owned SpaConfigView, which refers to the analyzer and
    // records.
    configDialog.reset();
    onFftOrderChanged = nullptr;
}

std::vector<AnalyzerHeaderComponents::CurveToggle> AnalyzerHeaderComponents::curveToggles()
{
    // The peaks toggle is listed here so that it loads and saves like the others, though
    // resetToggleTexts leaves its text alone.
    return { { aToggle,         &ModeDependentParameter::showA },
             { bToggle,         &ModeDependentParameter::showB },
             { phaseAToggle,    &ModeDependentParameter::showAPhase },
             { phaseBToggle,    &ModeDependentParameter::showBPhase },
             { diffToggle,      &ModeDependentParameter::showDiff },
             { diffPhaseToggle, &ModeDependentParameter::showPhaseDiff },
             { diffPowerToggle, &ModeDependentParameter::showDiffPower },
             { peaksToggle,     &ModeDependentParameter::showPeak } };
}

ModeDependentParameter& AnalyzerHeaderComponents::currentModeParameters() const noexcept
{
    return processor.settings.currentModeParameters();
}

HammersteinParameter* AnalyzerHeaderComponents::hammersteinParameters() const
{
    // The cast yields null when that slot holds a record of another type.
    return dynamic_cast<HammersteinParameter*> (processor.settings.analysisModeParameters[analysisModeHammerstein]);
}

void AnalyzerHeaderComponents::postRestart()
{
    processor.postGroupCommand (GroupCommand::restartGenerators);
}

void AnalyzerHeaderComponents::showHelp (const juce::String& text)
{
    if (spotHelp != nullptr)
        spotHelp->setHelpText (text);
}

void AnalyzerHeaderComponents::resetToggleTexts()
{
    aToggle.setButtonText ("A");
    bToggle.setButtonText ("B");
    diffToggle.setButtonText ("Diff");
    phaseAToggle.setButtonText ("PhaseA");
    phaseBToggle.setButtonText ("PhaseB");
    diffPhaseToggle.setButtonText ("Diff Phase");
    diffPowerToggle.setButtonText ("Diff Power");
}

void AnalyzerHeaderComponents::refreshFromParameters()
{
    // dontSendNotification matters here: a notified change would rerun the handlers and restart
    // generators or reset averages on every reload.
    fftSizeCombo.setSelectedId (parameters.fftOrder, juce::dontSendNotification);
    targetCombo.setSelectedId (parameters.chmode, juce::dontSendNotification);

    const auto& mode = currentModeParameters();

    for (auto& curve : curveToggles())
        curve.toggle.setToggleState ((mode.*curve.field).get(), juce::dontSendNotification);

    if (auto* hammerstein = hammersteinParameters())
    {
        maxHarmonicsCombo.setSelectedId (hammerstein->maxHarmonics, juce::dontSendNotification);
        hhfrGSelector.selectCell (hammerstein->showAsHHFR ? 0 : 1, 0);
    }

    // The next click on "..." builds a fresh dialog over the reloaded records.
    configDialog.reset();

    if (getParentComponent() != nullptr)
        resized();
}

void AnalyzerHeaderComponents::resized()
{
    const auto z = ZoomLookup::getZoom (*this);
    const auto height = getHeight();
    int free = getWidth();
    int x = 0;

    // Each slot takes its zoomed width from the left while there is room.
    const auto take = [&] (float width)
    {
        const auto w = juce::jmin (free, (int) (width * z));
        const juce::Rectangle<int> slot (x, 0, w, height);
        x += w;
        free -= w;
        return slot;
    };

    const auto place = [&] (juce::Component& control, bool visible, float width)
    {
        control.setBounds (visible ? take (width) : juce::Rectangle<int>());
    };

    // The slot comes off the end of the free span. With x = 400, free = 200 and a width of 30,
    // free drops to 170 and the slot starts at 570, so later left-hand slots cannot reach it.
    const auto takeFromRight = [&] (float width)
    {
        const auto w = juce::jmin (free, (int) (width * z));
        free -= w;
        return juce::Rectangle<int> (x + free, 0, w, height);
    };

    place (targetLabel, true, 60.0f);
    place (targetCombo, true, 60.0f);

    // The gap before the FFT controls only exists when they are shown; the gap after them is
    // always taken.
    if (fftSizeVisible)
        take (5.0f);

    place (fftSizeLabel, fftSizeVisible, 60.0f);
    place (fftSizeCombo, fftSizeVisible, 60.0f);
    take (5.0f);

    place (aToggle, aVisible, 85.0f);
    place (bToggle, bVisible, 85.0f);
    place (diffToggle, diffVisible, 60.0f);
    place (phaseAToggle, phaseAVisible, 60.0f);
    place (phaseBToggle, phaseBVisible, 60.0f);
    place (diffPhaseToggle, diffPhaseVisible, 60.0f);
    place (diffPowerToggle, diffPowerVisible, 80.0f);
    place (peaksToggle, peaksVisible, 80.0f);

    // Taken from the right before Analyze, so the config button sits rightmost and Analyze lands
    // to its left.
    if (configButtonVisible)
        configButton.setBounds (takeFromRight (20.0f).reduced (0, (int) (3.0f * z)));
    else
        configButton.setBounds ({});

    if (hammersteinVisible)
    {
        // A one-pixel inset at zoom 1; a zoom below 1 truncates it to none.
        const auto inset = (int) z;
        place (maxHarmonicsLabel, true, 100.0f);
        place (maxHarmonicsCombo, true, 40.0f);
        take (5.0f);
        hhfrGSelector.setBounds (take (100.0f).reduced (inset));
        analyzeButton.setBounds (takeFromRight (100.0f).reduced (inset));
    }
    else
    {
        for (auto* control : std::initializer_list<juce::Component*> { &maxHarmonicsLabel, &maxHarmonicsCombo, &hhfrGSelector, &analyzeButton })
            control->setBounds ({});
    }
}

juce::Point<int> AnalyzerHeaderComponents::placeConfigDialog (juce::Point<int> pointer, juce::Point<int> dialogSize,
                                                              juce::Rectangle<int> userArea)
{
    // For a pointer at (1900, 500), a 300 × 200 dialog and a 1920 × 1040 area, the wanted x of
    // 1910 is moved back to 1620 and y stays at 510.
    const juce::Rectangle<int> wanted (pointer.x + 10, pointer.y + 10, dialogSize.x, dialogSize.y);
    return wanted.constrainedWithin (userArea).getPosition();
}

void AnalyzerHeaderComponents::showConfigDialog()
{
    // Without an editor among the parents there is nothing to centre on or give the config view,
    // so nothing opens.
    auto* editor = dynamic_cast<juce::Component*> (ZoomLookup::findModel (*this));

    if (editor == nullptr)
        return;

    if (configDialog != nullptr)
    {
        configDialog->setVisible (true);
    }
    else
    {
        // The arguments are the title, background, Escape pressing the close button, and adding
        // the window to the desktop.
        configDialog = std::make_unique<HidingDialogWindow> ("Spectrum Analyzer Config", juce::Colour (0xff1f1f1f), true, true);
        configDialog->setUsingNativeTitleBar (false);
        configDialog->setTitleBarButtonsRequired (juce::DocumentWindow::closeButton, false);
        configDialog->setResizable (false, false);

        auto view = std::make_unique<SpaConfigView> (spectrumAnalyzer, &parameters, *editor, spotHelp);
        // The window takes ownership of the view and sizes itself to it, so the width and height
        // read below are the content's.
        configDialog->setContentOwned (view.release(), true);
        // Centring gives the window its size and a first position; the position set at the end
        // replaces it.
        configDialog->centreAroundComponent (editor, configDialog->getWidth(), configDialog->getHeight());
        configDialog->setAlwaysOnTop (true);
        configDialog->setVisible (true);
    }

    // Desktop coordinates are logical pixels at every desktop scale and zoom, like the
    // pointer's; the dialog stays on the display the pointer is on.
    const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().toInt();
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForPoint (pointer);

    // The pointer may be off every display. Then the primary display is used, and without one the
    // dialog goes 10 pixels from the pointer, unconstrained.
    if (display == nullptr)
        display = displays.getPrimaryDisplay();

    const auto size = juce::Point<int> (configDialog->getWidth(), configDialog->getHeight());
    configDialog->setTopLeftPosition (display != nullptr ? placeConfigDialog (pointer, size, display->userArea)
                                                         : pointer + juce::Point<int> (10, 10));
}
