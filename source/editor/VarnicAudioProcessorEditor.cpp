/*
 * Builds the plugin window. It wires each control to the shared settings or to request flags on
 * the processor, lays controls out through EditorLayout, and keeps the analysis views in step with
 * the role and the chosen mode. A 100 ms timer copies processor state into labels and buttons; its
 * first tick starts the update check and publishes the stored mode. Mode changes go through
 * setAnalysisMode, which stores and publishes the mode and calls updateAnalysisModeView to show
 * and set up the matching view and header. A pre window places only the top bar, help panel,
 * selectors and badge, and gives most post controls empty bounds.
 */
#include "VarnicAudioProcessorEditor.h"

#include "AnalysisModeSwitch.h"
#include "AnalysisModeTable.h"
#include "ConnectionBadgeStyle.h"
#include "controls/GainDecibels.h"
#include "LatencyEntry.h"
#include "LatencyMismatchMark.h"
#include "LevelMatchingMenu.h"
#include "SpectrumModeSetup.h"
#include "controls/ColourPalette.h"
#include "resources/IconPaths.h"

namespace
{
    // Texts for the spot-help panel, shown through hoverHelp or showHelp while the pointer is over
    // their control.
    const juce::String prePostHelp = "Switch between pre and post instance type. Pre instance is placed before the plugins to be tesed. Post instance is placed after them.";
    const juce::String groupHelp = "Pair of the pre and post instances are identifed by the group number. In case you put multiple pair of pre and post instances within a single DAW project, specify differnt group numbers for differnt pairs.";
    const juce::String badgeHelp = "Connection status between the pre and post instances. Confirm that the status is 'Connected' when to use Varnic plugin.";
    const juce::String muteHelp = "Mute button for the output signal. ";
    const juce::String phaseInvertHelp = "Phase inversion. ";
    const juce::String bypassGainHelp = "This is the gain control for the bypassed signal. ";
    const juce::String passGainHelp = "This is the gain control for the processed signal. ";
    const juce::String latencyHelp = "Perform latency compensation of the plugins. When a plugin is newly added or removed, you need to redo latency compensation. Usually, this process works without issues, but depending on the effect of the plugins, estimation errors may occasionally occur. In such cases, it is recommended to enable the bypass function within the plugins to be tested (i.e., not the DAW's plugin bypass feature), perform latency compensation, and then deactivate the bypassing. You can also input the latency (in samples) manually by double clicking the L = XXX label.";
    const juce::String matchGainHelp = "Perform level matching to ensure fair comparison of plugin effects. It's advisable to align the levels when comparing plugin effects. By default, level matching is done by listening the input signal for several seconds.  In 'Contiguous' mode, the input signal is continuously monitored. You can also choose whether to apply the result of level matching to the processed signal or the bypassed signal.";
    // The lines are joined with newlines into one help text, so the panel shows each on its own
    // line.
    const juce::String outputChannelHelp = juce::StringArray { "Output channel selection. ", "No selection : Original channel", "L : Left", "R : Right",
                                                               "M : Mid", "S : Side",
                                                               "Note that output channel here is independent from the analysis target in analyzers(Spectrum analyzer, Osilloscope etc.)." }
                                               .joinIntoString ("\n");
}

// The diagram gets the settings, the editor and the help panel; the mode selector has one column
// per analysis mode, labelled from the table's mode names, and its columns are mode indices.
VarnicAudioProcessorEditor::VarnicAudioProcessorEditor (VarnicAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      diagram (p.settings, *this, &spotHelpPanel),
      latencyCorrectionButton ("Latency Correction", IconPaths::latencyCorrection),
      matchGainButton ("Match Gain", IconPaths::matchGain),
      modeSelector (numAnalysisModes, 1, juce::StringArray (AnalysisModeTable::modeNames, numAnalysisModes), 0, 0, 5.0f, false),
      muteButton ("Mute out", IconPaths::muteOut, juce::Colour (0x00000000), IconPaths::muteOutOn),
      phaseInvertButton ("Phase invert", IconPaths::phaseInvert, themeBackgroundColour.brighter (0.05f)),
      audioProcessor (p),
      settings (p.settings)
{
    // Both look-and-feels are owned here; the destructor detaches them from the knobs and the
    // window before the members that hold them are destroyed.
    lookAndFeel = std::make_unique<SandwichLookAndFeel>();
    setLookAndFeel (lookAndFeel.get());
    knobLookAndFeel = std::make_unique<SandwichLookAndFeelForNonTransComboBoxSlider> (juce::Colour (0x80000000));

    // The top bar shows the zoom button and the spot-help toggle.
    commonBar = std::make_unique<CommonBar> (this, this, "Varnic", UpdateChecker::runningVersion, 0x61);
    addAndMakeVisible (*commonBar);

    // The generator panel starts hidden and comes to the front when the diagram's generator symbol
    // is clicked.
    signalGeneratorEditor = std::make_unique<SignalGeneratorEditor> (audioProcessor, &spotHelpPanel);
    addChildComponent (*signalGeneratorEditor);
    diagram.onGeneratorSymbolClicked = [this] { signalGeneratorEditor->showInFront(); };
    diagram.publishInputSwitch = [this] (bool toGenerator) { audioProcessor.publishInputSwitch (toGenerator); };

    // These steps must come before showModeViews, which uses the views setUpViews creates, and
    // before updateSize, whose setSize lays them out.
    setUpSelectors();
    setUpLatencyControls();
    setUpLevelControls();
    setUpViews();
    setUpOutputControls();

    // The window first shows with its mode's view; the rest of the mode view follows on
    // the first timer tick.
    showModeViews();

    // The help panel starts hidden until spotHelpButtonToggled shows it; the editor listens to its
    // own key presses for the debug key.
    addChildComponent (spotHelpPanel);
    addKeyListener (this);
    setWantsKeyboardFocus (true);

    // A size change calls resized, which places the children for the current role and zoom.
    updateSize();

    // The views follow the processor's rate from the start; the timer keeps them in step.
    spectrumAnalyzer->sampleRate = audioProcessor.getSampleRate();
    // A rate of 0, as a processor gives before it is prepared, is ignored here and taken up by a
    // later tick.
    updateSamplesPerColumn (audioProcessor.getSampleRate());

    // The first tick finishes the set-up that waits for the window (see timerCallback); the
    // connection listener is added once the badge it styles exists.
    startTimer (100);
    audioProcessor.connection.addListener (this);
}

VarnicAudioProcessorEditor::~VarnicAudioProcessorEditor()
{
    // The listener is removed first, so no status change reaches the editor while its members go.
    audioProcessor.connection.removeListener (this);

    // The knobs and the window let go of the look-and-feels before those objects are destroyed
    // with the members.
    bypassGainSlider.setLookAndFeel (nullptr);
    passGainSlider.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);

    // The timer stops before the views are reset, since every tick uses them.
    stopTimer();

    // The views stop their worker threads as they go.
    oscilloscopeControls.reset();
    oscilloscope.reset();
    analyzerHeader.reset();
    spectrumAnalyzer.reset();
}

//==============================================================================
void VarnicAudioProcessorEditor::setUpSelectors()
{
    // Column 0 is pre and 1 is post. The role is set first, because which view shows and the
    // window size both follow from it; the mode is then published, which a pre skips.
    prePostSelector.onCellStateChange = [this] (int, int col, int)
    {
        audioProcessor.setRole (col == 0);
        showModeViews();   // whether a view shows follows from the role too
        updateSize();
        setAnalysisMode (settings.analysisMode);

        // The mode view is refreshed again once pending messages are done; the SafePointer drops
        // the call if the editor closed first.
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<VarnicAudioProcessorEditor> (this)]
        {
            if (safe != nullptr)
                safe->updateAnalysisModeView();
        });

        // Called directly because setSize does not call resized when the size stays the same,
        // while the role still changes which controls get bounds.
        resized();
    };
    prePostSelector.onMouseOverCell = [this] (bool over, int, int) { showHelp (over ? prePostHelp : juce::String()); };
    addAndMakeVisible (prePostSelector);

    // The selector counts from 1 and the settings from 0: group 0 shows as 1.
    groupSelector.selectValue (settings.group + 1, true);
    groupSelector.onValueChange = [this] (const int& value) { settings.group = value - 1; };
    groupSelector.onMouseEnterExit = hoverHelp (groupHelp);
    addAndMakeVisible (groupSelector);

    bypassIngredientsToggle.setToggleState (settings.bypassIngredients, juce::dontSendNotification);
    bypassIngredientsToggle.onClick = [this] { settings.bypassIngredients = bypassIngredientsToggle.getToggleState(); };
    addAndMakeVisible (bypassIngredientsToggle);

    // A left click asks the latency estimator to reset; any other click asks for the FIFO to be
    // flushed.
    debugLabel.onClick = [this] (bool isLeftButton)
    {
        if (isLeftButton)
            audioProcessor.latencyEstimator.resetRequest.exchange (true);
        else
            audioProcessor.flushFifoRequest.exchange (true);
    };
    addAndMakeVisible (debugLabel);

    connectionBadge.onMouseEnterExit = hoverHelp (badgeHelp);
    addAndMakeVisible (connectionBadge);
}

void VarnicAudioProcessorEditor::setUpLatencyControls()
{
    // Asks for the FIFO flush and for the estimator to prepare again.
    flushBufferButton.onClick = [this]
    {
        audioProcessor.flushFifoRequest.exchange (true);
        audioProcessor.latencyEstimator.requestPrepare();
    };

    latencyCorrectionButton.onClick = [this]
    {
        // The measurement listens for the pre's noise burst: with no pre to play it, none starts.
        if (! audioProcessor.postGroupCommand (startNoiseBurst))
            return;

        audioProcessor.flushFifoRequest.exchange (true);
        audioProcessor.startLatencyMeasurementRequest.exchange (true);
    };
    // Draws the mismatch mark over the button only while timerCallback has found measured and used
    // latency more than one sample apart.
    latencyCorrectionButton.paintFunction = [this] (juce::Graphics& g, bool, bool)
    {
        if (latencyMismatch)
            LatencyMismatchMark::paint (g, LatencyMismatchMark::colourFor (settings));
    };
    latencyCorrectionButton.onMouseEnterExit = hoverHelp (latencyHelp);
    addAndMakeVisible (latencyCorrectionButton);

    latencyLabel.setFont (juce::Font (9.0f));
    latencyLabel.setJustificationType (juce::Justification::centred);
    // Editable by double click only, as the latency help text tells the user.
    latencyLabel.setEditable (false, true);
    latencyLabel.onTextChange = [this]
    {
        // A latency beyond what the delay line holds is refused: the label shows the used one again.
        if (const auto latency = LatencyEntry::parseUsedLatency (latencyLabel.getText()))
        {
            settings.usedLatency = *latency;
            audioProcessor.resetDelayRequest.exchange (true);
        }
        else
        {
            // The text is put back without notification, so this callback does not run again for
            // it.
            latencyLabel.setText (LatencyEntry::labelText (settings.usedLatency), juce::dontSendNotification);
        }
    };
    addAndMakeVisible (latencyLabel);

    dumpButton.onClick = [this] { audioProcessor.dumpRequest.exchange (true); };
    addAndMakeVisible (dumpButton);

    // The box starts with the estimator's current rough offset.
    roughOffsetEditor.setText (juce::String (audioProcessor.latencyEstimator.roughOffset.get()), true);
    // Return applies an offset LatencyEntry accepts; any other text is replaced by the current
    // offset.
    roughOffsetEditor.onReturnKey = [this]
    {
        if (const auto offset = LatencyEntry::parseRoughOffset (roughOffsetEditor.getText()))
            audioProcessor.latencyEstimator.roughOffset = *offset;
        else
            roughOffsetEditor.setText (juce::String (audioProcessor.latencyEstimator.roughOffset.get()), false);
    };
    addAndMakeVisible (roughOffsetEditor);
    addAndMakeVisible (inputLevelLabel);
}

void VarnicAudioProcessorEditor::setUpLevelControls()
{
    // Asks the processor to start level matching again; timerCallback decides when the button is
    // enabled.
    matchGainButton.onClick = [this] { audioProcessor.resetGainMatchRequest.exchange (true); };
    matchGainButton.onMouseEnterExit = hoverHelp (matchGainHelp);
    addAndMakeVisible (matchGainButton);

    matchGainMenuButton.setName ("DuplicateButton");
    matchGainMenuButton.onClick = [this] { showLevelMatchingMenu(); };
    addAndMakeVisible (matchGainMenuButton);

    // Both knobs share one set-up, each bound to its own gain in the settings.
    setUpGainSlider (bypassGainSlider, settings.bypassGain, bypassGainHelp);
    setUpGainSlider (passGainSlider, settings.passGain, passGainHelp);

    phaseInvertButton.setClickingTogglesState (true);
    phaseInvertButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
    phaseInvertButton.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
    phaseInvertButton.setToggleState (settings.phaseInvert, juce::dontSendNotification);
    phaseInvertButton.onMouseEnterExit = hoverHelp (phaseInvertHelp);
    phaseInvertButton.onClick = [this] { settings.phaseInvert = phaseInvertButton.getToggleState(); };
    addAndMakeVisible (phaseInvertButton);
}

void VarnicAudioProcessorEditor::setUpGainSlider (SliderEx& slider, RelaxedAtomic<float>& gain, const juce::String& helpText)
{
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 40, 13);
    slider.setColour (juce::Slider::rotarySliderFillColourId, themeTextColour);
    // The range is -20 to +10 dB with no step; the skew puts 0 dB at the middle of the travel, so
    // each side of 0 gets half the turn, and a double click returns to 0 dB.
    slider.setRange (-20.0, 10.0, 0.0);
    slider.setSkewFactorFromMidPoint (0.0);
    slider.setTextValueSuffix (" dB");
    slider.setNumDecimalPlacesToDisplay (1);
    slider.setDoubleClickReturnValue (true, 0.0);
    slider.setLookAndFeel (knobLookAndFeel.get());
    // The knob works in decibels while the settings hold a gain; GainDecibels converts each way.
    slider.setValue (GainDecibels::fromGain (gain), juce::dontSendNotification);
    slider.onMouseEnterExit = hoverHelp (helpText);
    // Each change writes the converted gain straight into the settings.
    slider.onValueChange = [&slider, &gain] { gain = GainDecibels::toGain (slider.getValue()); };
    addAndMakeVisible (slider);
}

void VarnicAudioProcessorEditor::setUpViews()
{
    auto* parameters = &settings.speAnaOscilloParameter;
    spectrumAnalyzer = std::make_unique<SpectrumAnalyzer> (audioProcessor, *parameters, audioProcessor.spectrumFifo);

    // The view's worker frames the queue from the moment the view shows, which is before
    // the first timer tick sets the mode up: what queued while no window was open would
    // be framed, and averaged for seconds, as the view's defaults frame it.
    if (const auto* entry = AnalysisModeTable::find (settings.analysisMode); entry != nullptr && entry->analyzer != nullptr)
        applySpectrumSetup (*entry->analyzer);

    // The oscilloscope and its controls start hidden; showModeViews decides which view shows.
    oscilloscope = std::make_unique<Osilloscope> (audioProcessor, parameters, &audioProcessor.scopeFifo);
    analyzerHeader = std::make_unique<AnalyzerHeaderComponents> (audioProcessor, *spectrumAnalyzer, *oscilloscope, parameters, &spotHelpPanel);
    oscilloscopeControls = std::make_unique<OsilloscopeControlComponents> (audioProcessor, *oscilloscope, parameters, &spotHelpPanel);
    addAndMakeVisible (*spectrumAnalyzer);
    addAndMakeVisible (*analyzerHeader);
    addChildComponent (*oscilloscope);
    addChildComponent (*oscilloscopeControls);
    // An FFT size change in the header goes through fftOrderChanged.
    analyzerHeader->onFftOrderChanged = [this] (int fftOrder) { fftOrderChanged (fftOrder); };

    // The column clicked is the new mode index.
    modeSelector.onCellStateChange = [this] (int, int col, int)
    {
        updateSize();
        setAnalysisMode (col);
    };
    modeSelector.selectCell (settings.analysisMode, 0);
    modeSelector.onMouseOverCell = [this] (bool over, int col, int)
    {
        // A column outside the table shows empty help, so no index past modeHelpTexts is read.
        showHelp (over && juce::isPositiveAndBelow (col, (int) numAnalysisModes) ? AnalysisModeTable::modeHelpTexts[col] : "");
    };
    addAndMakeVisible (modeSelector);
}

void VarnicAudioProcessorEditor::setUpOutputControls()
{
    muteButton.setClickingTogglesState (true);
    muteButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
    muteButton.setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0x00000000));
    muteButton.onMouseEnterExit = hoverHelp (muteHelp);
    muteButton.onClick = [this] { settings.muteOut = muteButton.getToggleState(); };
    addAndMakeVisible (muteButton);

    // Modes 1 to 4 map to a 2x2 grid with column (mode-1)%2 and row (mode-1)/2: mode 3 selects
    // column 0 of row 1. Any other mode leaves no cell selected.
    if (const int channelMode = settings.outChannelMode; channelMode >= 1 && channelMode <= 4)
        outputChannelSelector.selectCell ((channelMode - 1) % 2, (channelMode - 1) / 2);

    // The first set cell, row by row, gives mode col+2*row+1, the inverse of the mapping above:
    // column 1 of row 1 gives 4. With no cell set the mode becomes outChannelUnchanged.
    outputChannelSelector.onCellClick = [this] (int, int)
    {
        int channelMode = outChannelUnchanged;

        for (int row = 0; row < 2 && channelMode == outChannelUnchanged; ++row)
            for (int col = 0; col < 2 && channelMode == outChannelUnchanged; ++col)
                if (outputChannelSelector.getCellState (col, row) != 0)
                    channelMode = col + 2 * row + 1;

        settings.outChannelMode = channelMode;
    };
    outputChannelSelector.onMouseOverCell = [this] (bool over, int, int) { showHelp (over ? outputChannelHelp : juce::String()); };
    addAndMakeVisible (outputChannelSelector);

    expansionButton.setName ("DuplicateButton");
    expansionButton.setClickingTogglesState (true);
    expansionButton.setToggleState (settings.withAnalyzers, juce::dontSendNotification);
    // Stores the toggle, then resizes the window and refreshes the mode view, which shows or hides
    // the analyzers by withAnalyzers.
    expansionButton.onClick = [this]
    {
        settings.withAnalyzers = expansionButton.getToggleState();
        updateSize();
        updateAnalysisModeView();
    };
    addAndMakeVisible (expansionButton);
}

//==============================================================================
void VarnicAudioProcessorEditor::showHelp (const juce::String& text)
{
    spotHelpPanel.setHelpText (text);
}

std::function<void (bool)> VarnicAudioProcessorEditor::hoverHelp (const juce::String& text)
{
    return SpotHelpViewIF::hoverCallback (&spotHelpPanel, text);
}

void VarnicAudioProcessorEditor::showLevelMatchingMenu()
{
    // The menu opens at the mouse, taking a 1x1 area there as its target; its result is applied
    // only if the editor still exists when the asynchronous menu closes.
    const auto position = juce::Desktop::getMousePosition();
    LevelMatchingMenu::build (settings).showMenuAsync (
        juce::PopupMenu::Options().withTargetScreenArea ({ position.x, position.y, 1, 1 }),
        [safe = juce::Component::SafePointer<VarnicAudioProcessorEditor> (this)] (int result)
        {
            if (safe != nullptr)
                LevelMatchingMenu::handleResult (result, safe->settings, safe->audioProcessor.resetGainMatchRequest);
        });
}

//==============================================================================
void VarnicAudioProcessorEditor::updateSize()
{
    // The window size follows role, analyzers, help panel and zoom, never the analysis mode.
    const auto size = EditorLayout::getWindowSize (settings.isPre, settings.withAnalyzers, spotHelpShown, getZoom());
    setSize (size.x, size.y);
}

EditorLayout VarnicAudioProcessorEditor::computeLayout() const
{
    // The scale is the stored percent over 100: 150 gives 1.5.
    return EditorLayout::compute (getLocalBounds(), (float) settings.scalePercent.get() / 100.0f, spotHelpShown);
}

void VarnicAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto layout = computeLayout();
    // The diagram paints the areas around the controls; the help area is handed over only while
    // the panel shows, otherwise an empty rectangle.
    diagram.paint (g, { layout.selectorArea, layout.diagramArea, layout.modeArea, layout.viewArea,
                        layout.headerArea, spotHelpShown ? layout.spotHelpArea : juce::Rectangle<int>() });
}

void VarnicAudioProcessorEditor::mouseMove (const juce::MouseEvent& e)
{
    // Mouse events on the editor's own surface go to the diagram.
    diagram.mouseMove (e);
}

void VarnicAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    diagram.mouseDown (e);
}

void VarnicAudioProcessorEditor::resized()
{
    const float zoom = getZoom();
    // Both look-and-feels take the zoom before any child is placed.
    lookAndFeel->scaleFactor = zoom;
    knobLookAndFeel->scaleFactor = zoom;

    const auto layout = computeLayout();

    // The top bar, help panel, selectors and badge are placed for both roles.
    commonBar->setBounds (layout.topBarArea);
    spotHelpPanel.setBounds (layout.spotHelpArea);

    prePostSelector.setBounds (layout.getPrePostSelectorBounds (zoom));
    groupSelector.setBounds (layout.getGroupSelectorBounds (zoom));
    connectionBadge.setBounds (layout.getConnectionBadgeBounds (zoom));

    // A pre window gives the listed post controls empty bounds and places nothing else.
    if (settings.isPre)
    {
        for (juce::Component* c : std::initializer_list<juce::Component*> {
                 &latencyCorrectionButton, &matchGainButton, &matchGainMenuButton, &latencyLabel,
                 &bypassGainSlider, &passGainSlider, analyzerHeader.get(), spectrumAnalyzer.get(), oscilloscope.get(), oscilloscopeControls.get(),
                 &modeSelector, &debugLabel, &expansionButton, &muteButton, &outputChannelSelector })
            c->setBounds ({});

        return;
    }

    placePostControls (layout, zoom);
}

void VarnicAudioProcessorEditor::placePostControls (const EditorLayout& layout, float zoom)
{
    // Scales a design-space rectangle by the zoom and gives it to the component.
    const auto place = [zoom] (juce::Component& c, juce::Rectangle<int> design)
    {
        c.setBounds (EditorLayout::scaleDesignRectangle (design, zoom));
    };

    place (latencyCorrectionButton, EditorLayout::latencyCorrectionButtonDesign);
    place (latencyLabel, EditorLayout::latencyLabelDesign);
    place (matchGainButton, EditorLayout::matchGainButtonDesign);
    place (bypassGainSlider, EditorLayout::bypassGainSliderDesign);
    place (passGainSlider, EditorLayout::passGainSliderDesign);
    place (phaseInvertButton, EditorLayout::phaseInvertButtonDesign);
    place (muteButton, EditorLayout::muteButtonDesign);
    place (outputChannelSelector, EditorLayout::outputChannelSelectorDesign);
    // Derived from the match button's new bounds, so it has to follow that button's placement.
    matchGainMenuButton.setBounds (EditorLayout::getMatchGainMenuButtonBounds (matchGainButton.getBounds(), zoom));

    // The text box is sized to each knob's new bounds: a knob 60 pixels high gets a box 20 high.
    for (auto* slider : { &bypassGainSlider, &passGainSlider })
        slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, slider->getWidth(), slider->getHeight() / 3);

    analyzerHeader->setBounds (layout.headerArea);
    spectrumAnalyzer->setBounds (layout.viewArea);
    // The scope and its controls are placed whether they show or not.
    oscilloscopeControls->setBounds (layout.getOscilloscopeControlsBounds (zoom));
    oscilloscope->setBounds (layout.getOscilloscopeBounds (zoom));

    modeSelector.setBounds (layout.getModeSelectorBounds (zoom));
    // The generator panel covers the diagram area when brought to the front.
    signalGeneratorEditor->setBounds (layout.diagramArea);
    debugLabel.setBounds (layout.getDebugLabelBounds (zoom));
    expansionButton.setBounds (layout.getExpansionButtonBounds (zoom));
}

//==============================================================================
void VarnicAudioProcessorEditor::setAnalysisMode (int mode)
{
    // A pre instance shows no analyzers and publishes no mode.
    if (settings.isPre)
        return;

    // store returns the mode held before, and publish gets a command word chosen from the old and
    // new mode; the view is updated in between.
    const int oldMode = AnalysisModeSwitch::store (audioProcessor, mode);
    updateAnalysisModeView();
    AnalysisModeSwitch::publish (audioProcessor, mode, AnalysisModeTable::publishCommandWord (oldMode, mode));

    // Only a real change resets the analyzer; selecting the same mode again leaves it as it is.
    if (mode != oldMode)
        spectrumAnalyzer->resetRequest.exchange (true);
}

void VarnicAudioProcessorEditor::updateAnalysisModeView()
{
    const auto* entry = AnalysisModeTable::find (settings.analysisMode);

    if (settings.isPre || entry == nullptr)
    {
        // A pre window has no generator panel (it may have been open before a role switch).
        signalGeneratorEditor->applyAnalysisMode();
        repaint();
        return;
    }

    // A table entry with no analyzer settings is an oscilloscope mode.
    const bool scopeMode = entry->analyzer == nullptr;
    showModeViews();

    // A scope mode has the scope lay out again; a spectrum mode pushes its settings into the
    // analyzer.
    if (scopeMode)
        oscilloscope->resized();
    else
        applySpectrumSetup (*entry->analyzer);

    // The header follows the views, and the scope controls are refreshed after the header.
    applyModeToHeader (*entry);

    if (scopeMode)
        oscilloscopeControls->refreshFromParameters();

    signalGeneratorEditor->applyAnalysisMode();
    // Brings selectors, knobs and the mute button in line with the settings before the diagram and
    // a repaint.
    refreshControls();
    diagram.applyAnalysisMode (settings.analysisMode);
    repaint();
}

void VarnicAudioProcessorEditor::showModeViews()
{
    const auto* entry = AnalysisModeTable::find (settings.analysisMode);

    // A mode from a foreign state has no view of its own: the views stay as they are.
    if (entry == nullptr && ! settings.isPre)
        return;

    // Views show only in a post window with analyzers on, and the mode then picks spectrum or
    // scope; in a pre window both end hidden.
    const bool shown = ! settings.isPre && settings.withAnalyzers;
    const bool scopeMode = entry != nullptr && entry->analyzer == nullptr;
    const bool spectrumShown = shown && ! scopeMode, scopeShown = shown && scopeMode;

    // The view going is hidden before the one coming is shown. A hide waits for the render
    // pass in progress, and once the other view is shown that pass sets up its context.
    if (! spectrumShown)
        spectrumAnalyzer->setVisible (false);

    if (! scopeShown)
    {
        oscilloscope->setVisible (false);
        oscilloscopeControls->setVisible (false);
    }

    // The views still wanted are shown here; one already hidden above is hidden again, which
    // changes nothing.
    spectrumAnalyzer->setVisible (spectrumShown);
    oscilloscope->setVisible (scopeShown);
    oscilloscopeControls->setVisible (scopeShown);
}

void VarnicAudioProcessorEditor::applySpectrumSetup (const AnalysisModeTable::AnalyzerSettings& analyzer)
{
    // The four presets are passed in the field order of AxisPresets.
    SpectrumModeSetup::apply (*spectrumAnalyzer, analyzer, { levelAxisPreset, diffAxisPreset, hammersteinAxisPreset, phaseAxisPreset });
}

void VarnicAudioProcessorEditor::applyModeToHeader (const AnalysisModeTable::Entry& entry)
{
    auto& header = *analyzerHeader;
    // Texts go back to their defaults first, so a mode that names no text for a toggle shows the
    // default and not the last mode's.
    header.resetToggleTexts();

    header.fftSizeVisible = entry.fftSizeVisible;
    header.aVisible = entry.aVisible;
    header.bVisible = entry.bVisible;
    header.diffVisible = entry.diffVisible;
    header.phaseAVisible = entry.phaseAVisible;
    header.diffPhaseVisible = entry.diffPhaseVisible;
    header.diffPowerVisible = entry.diffPowerVisible;
    header.peaksVisible = entry.peaksVisible;
    header.configButtonVisible = entry.configButtonVisible;

    const std::pair<juce::ToggleButton*, const char*> renames[] = {
        { &header.aToggle, entry.aText }, { &header.bToggle, entry.bText },
        { &header.diffToggle, entry.diffText }, { &header.diffPhaseToggle, entry.diffPhaseText } };

    // A null text keeps the default restored above.
    for (const auto& [toggle, text] : renames)
        if (text != nullptr)
            toggle->setButtonText (text);

    header.hammersteinVisible = entry.hammersteinVisible;
    // Runs once all visibility flags are set, so it sees the new mode's flags.
    header.refreshFromParameters();
}

void VarnicAudioProcessorEditor::refreshControls()
{
    // Column 0 is pre, as in the selector's callback.
    prePostSelector.selectCell (settings.isPre ? 0 : 1, 0);
    groupSelector.selectValue (settings.group + 1, true);

    if (settings.isPre)
        return;

    modeSelector.selectCell (settings.analysisMode, 0);
    showGainsInKnobs();

    const auto* entry = AnalysisModeTable::find (settings.analysisMode);
    // A mode whose output is silent shows mute on and locks the button; once such a mode is left,
    // the button shows settings.muteOut again.
    const bool silent = entry != nullptr && entry->outputSilent;
    muteButton.setToggleState (silent || settings.muteOut, juce::dontSendNotification);
    muteButton.setEnabled (! silent);
}

void VarnicAudioProcessorEditor::showGainsInKnobs()
{
    bypassGainSlider.setValue (GainDecibels::fromGain (settings.bypassGain), juce::dontSendNotification);
    passGainSlider.setValue (GainDecibels::fromGain (settings.passGain), juce::dontSendNotification);
}

//==============================================================================
void VarnicAudioProcessorEditor::updateSamplesPerColumn (double sampleRate)
{
    // A rate the scope cannot divide into columns (not yet known, or broken) is not handed on.
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return;

    // The column size comes from the rate, and the rate stored here is what each tick compares
    // against.
    oscilloscope->samplesPerColumn = Osilloscope::samplesPerColumnFor (sampleRate);
    oscilloscope->sampleRate = sampleRate;
}

void VarnicAudioProcessorEditor::timerCallback()
{
    // The notice is hooked to the top bar before the check starts, so a found update has somewhere
    // to show; start does nothing on later calls.
    if (firstTimerTick)
    {
        updateChecker.showNoticeOn (*commonBar);
        updateChecker.start();
        setAnalysisMode (settings.analysisMode);
        firstTimerTick = false;
    }

    const double sampleRate = audioProcessor.getSampleRate();
    spectrumAnalyzer->sampleRate = sampleRate;
    AnalysisModeSwitch::followSampleRate (audioProcessor);

    // A rate the scope refuses is not stored, so the two stay unequal and each tick tries it
    // again.
    if (sampleRate != oscilloscope->sampleRate.get())
        updateSamplesPerColumn (sampleRate);

    // More than one sample apart counts as a mismatch: measured 1000 with used 1001 matches, with
    // used 1002 it does not.
    const bool mismatch = std::abs (audioProcessor.measuredLatency.get() - settings.usedLatency.get()) > 1;

    // The button repaints only when the state flips, to add or drop its mark.
    if (mismatch != latencyMismatch)
    {
        latencyMismatch = mismatch;
        latencyCorrectionButton.repaint();
    }

    // Once keyPressed sets showDebugInfo, each tick writes the latency figures, in red on a
    // mismatch.
    if (audioProcessor.showDebugInfo)
    {
        const auto& estimator = audioProcessor.latencyEstimator;
        debugLabel.setColour (juce::Label::textColourId, juce::Colour (latencyMismatch ? 0xffff0000 : 0xff90ee90));
        debugLabel.setText (" I:" + juce::String (audioProcessor.smoothedLatency.get())
                                + " M:" + juce::String (audioProcessor.measuredLatency.get())
                                + " U:" + juce::String (settings.usedLatency.get())
                                + " R:" + juce::String (estimator.roughOffset.get())
                                + " S:" + juce::String (estimator.getDecimation()),
                            juce::dontSendNotification);
    }

    const auto latencyText = LatencyEntry::labelText (settings.usedLatency);

    // The label is set only when its text differs.
    if (latencyLabel.getText() != latencyText)
        latencyLabel.setText (latencyText, juce::dontSendNotification);

    inputLevelLabel.setText (juce::String (GainDecibels::fromGain (audioProcessor.inputLevel)), juce::dontSendNotification);

    // Latency correction is offered again only once the processor's measurement countdown has run
    // out.
    latencyCorrectionButton.setEnabled (audioProcessor.measurementCountdown.get() <= 0);

    // exchange clears the notice as it reads it, so each change the processor reports updates the
    // knobs once.
    if (audioProcessor.gainsChangedNotice.exchange (false))
    {
        showGainsInKnobs();
        repaint();
    }

    // Matching needs at least three seconds of samples, 144000 at 48000 Hz, a known rate, and
    // Contiguous mode off.
    matchGainButton.setEnabled (sampleRate > 0.0
                                && (double) audioProcessor.levelMatcher.gainMatchSampleCount.get() >= 3.0 * sampleRate
                                && ! settings.gainMatchContiguousMode);
}

void VarnicAudioProcessorEditor::connectionStatusChanged (int state)
{
    ConnectionBadgeStyle::apply (connectionBadge, state);
}

bool VarnicAudioProcessorEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Only the debug key counts, in either case; any other key returns false for other handlers.
    if (juce::CharacterFunctions::toLowerCase (key.getTextCharacter()) != debugKey)
        return false;

    // The count is never reset, so the presses need not follow one another; only the press that
    // reaches the count exactly sets the flag.
    if (++debugKeyCount == debugKeyPressesRequired)
        audioProcessor.showDebugInfo = true;

    return true;
}

void VarnicAudioProcessorEditor::fftOrderChanged (int fftOrder)
{
    // The new order is stored before the pulse is published and the analyzer reset, which both
    // work from it.
    settings.speAnaOscilloParameter.fftOrder = fftOrder;

    // One pulse per transform frame, which the pre instance takes without restarting.
    AnalysisModeSwitch::followSampleRate (audioProcessor);

    spectrumAnalyzer->resetRequest.exchange (true);
}

void VarnicAudioProcessorEditor::spotHelpButtonToggled (bool on)
{
    // A toggle to the current state changes nothing.
    if (on == spotHelpShown)
        return;

    spotHelpShown = on;
    // The size changes first and the panel then shows; the mode view is refreshed after pending
    // messages, and resized is called in case setSize left the size as it was.
    updateSize();
    spotHelpPanel.setVisible (on);

    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<VarnicAudioProcessorEditor> (this)]
    {
        if (safe != nullptr)
            safe->updateAnalysisModeView();
    });

    resized();
}

//==============================================================================
bool VarnicAudioProcessorEditor::isOverallBypassed()              { return settings.overallbypassed; }
void VarnicAudioProcessorEditor::setOverallBypassed (bool bypass) { settings.overallbypassed = bypass; }
int VarnicAudioProcessorEditor::getScalePercent()                 { return settings.scalePercent; }

void VarnicAudioProcessorEditor::setScalePercent (int percent)
{
    // A new scale resizes the window and refreshes the mode view; the Hammerstein display is also
    // recomputed when that mode is active.
    settings.scalePercent = percent;
    updateSize();
    updateAnalysisModeView();

    if (settings.analysisMode == analysisModeHammerstein)
        spectrumAnalyzer->recomputeHammersteinDisplay();
}
