#pragma once

#include "AnalysisModeTable.h"
#include "EditorLayout.h"
#include "controls/Badge.h"
#include "controls/CommonBarModel.h"
#include "controls/ContiguousTextRadioButton.h"
#include "controls/DownTriButton.h"
#include "controls/ExpansionButton.h"
#include "controls/IntegerValueComboBox.h"
#include "controls/LabelClickable.h"
#include "controls/SVGButton.h"
#include "controls/SandwichLookAndFeel.h"
#include "controls/SandwichLookAndFeelForNonTransComboBoxSlider.h"
#include "controls/SliderEx.h"
#include "controls/ZoomLookup.h"
#include "editor/CommonBar.h"
#include "editor/SignalFlowDiagram.h"
#include "editor/SignalGeneratorEditor.h"
#include "editor/SpotHelpComponent.h"
#include "editor/UpdateChecker.h"
#include "engine/VarnicAudioProcessor.h"
#include "views/plot/Axis.h"
#include "views/oscilloscope/Osilloscope.h"
#include "views/oscilloscope/OsilloscopeControlComponents.h"
#include "views/spectrum/AnalyzerHeaderComponents.h"
#include "views/spectrum/SpectrumAnalyzer.h"

/** The plug-in's window. A pre instance shows the top bar, its role, group and pairing
    state; a post instance adds the signal-flow diagram with the processing controls
    and, expanded, the analysis views of the current analysis mode.

    The editor owns its controls and views and wires them to the processor: handlers
    write the processor's settings or raise its one-shot requests, and a 100 ms timer
    mirrors the processor's state back into the controls. Layout, the mode table, the
    badge's looks, the menus and the parsing of typed latencies live in classes of their
    own. Message thread only; the processor outlives the editor.
*/
class VarnicAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::Timer,
                                   public CommonBar::Listener,
                                   public ConnectionStatusListener,
                                   public juce::KeyListener,
                                   public CommonBarModel
{
public:
    explicit VarnicAudioProcessorEditor (VarnicAudioProcessor&);
    ~VarnicAudioProcessorEditor() override;

    //==============================================================================
    /** The window size from the role, the analyzers, the spot-help panel and the zoom. */
    void updateSize();

    EditorLayout computeLayout() const;

    /** Stores a mode, restarts the output's fade-in where the mode's signals change,
        publishes the mode's generator record to the pre instance and applies the mode
        to the window. Nothing in a pre instance. */
    void setAnalysisMode (int mode);

    /** Applies the current mode to the views, header, controls and diagram switches. */
    void updateAnalysisModeView();

    /** Copies the processor's settings into the selectors, the knobs and the mute button. */
    void refreshControls();

    //==============================================================================
    void configButtonClicked (juce::Button*) override {}
    void undoButtonClicked (juce::Button*) override {}
    void redoButtonClicked (juce::Button*) override {}
    void spotHelpButtonToggled (bool on) override;

    /** The header changed the FFT size: the frequency-response pulse repeats once per
        frame, and the analyzer starts over. */
    void fftOrderChanged (int fftOrder);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;
    void timerCallback() override;
    void connectionStatusChanged (int state) override;

    using juce::KeyListener::keyPressed;
    bool keyPressed (const juce::KeyPress&, juce::Component* originatingComponent) override;

    bool isOverallBypassed() override;
    void setOverallBypassed (bool bypassed) override;
    int getScalePercent() override;
    void setScalePercent (int percent) override;

    /** The key that switches the debug readout on after this many presses. */
    static constexpr juce::juce_wchar debugKey = 'd';
    static constexpr int debugKeyPressesRequired = 5;

    float getZoom() { return ZoomLookup::zoomOf (this); }

    //==============================================================================
    bool spotHelpShown = false;
    SpotHelpComponent spotHelpPanel;
    bool firstTimerTick = true;
    int debugKeyCount = 0;

    /** The left column's drawing; it also knows which of its switches react per mode. */
    SignalFlowDiagram diagram;
    std::unique_ptr<CommonBar> commonBar;
    UpdateChecker updateChecker;   // started by the first timer tick; goes before the bar
    std::unique_ptr<SignalGeneratorEditor> signalGeneratorEditor;

    ContiguousTextRadioButton prePostSelector { 2, 1, { "Pre", "Post" }, 0, 0, 5.0f, false };
    IntegerValueComboBox groupSelector { "Gr#", {} };
    juce::ToggleButton bypassIngredientsToggle { "Bypass ingredients" };
    juce::TextButton flushBufferButton { "Flush buffer" };
    LabelClickable debugLabel;
    Badge connectionBadge { {}, juce::Colour (0x00000000), juce::Colour (0xffffffff) };
    juce::TextButton dumpButton { "Dump" };
    SVGButton latencyCorrectionButton;
    juce::Label latencyLabel;
    juce::TextEditor roughOffsetEditor;
    juce::Label inputLevelLabel;
    SVGButton matchGainButton;
    DownTriButton matchGainMenuButton;
    SliderEx bypassGainSlider;
    SliderEx passGainSlider;
    std::unique_ptr<SandwichLookAndFeel> lookAndFeel;
    std::unique_ptr<SandwichLookAndFeelForNonTransComboBoxSlider> knobLookAndFeel;
    std::unique_ptr<SpectrumAnalyzer> spectrumAnalyzer;
    std::unique_ptr<AnalyzerHeaderComponents> analyzerHeader;
    std::unique_ptr<Osilloscope> oscilloscope;
    std::unique_ptr<OsilloscopeControlComponents> oscilloscopeControls;
    ContiguousTextRadioButton modeSelector;
    SVGButton muteButton;
    SVGButton phaseInvertButton;
    Axis levelAxisPreset { 100, 0, -120.0f, 0.0f, false, 5 };
    Axis diffAxisPreset { 100, 0, -20.0f, 20.0f, false, 5 };
    Axis hammersteinAxisPreset { 100, 0, -100.0f, 20.0f, false, 5 };
    Axis phaseAxisPreset { 100, 0, -180.0f, 180.0f, false, 45 };
    ExpansionButton expansionButton;
    ContiguousTextRadioButton outputChannelSelector { 2, 2, { "L", "R", "M", "S" }, -1, -1, 5.0f, true };
    bool latencyMismatch = false;
    VarnicAudioProcessor& audioProcessor;

private:
    void setUpSelectors();
    void setUpLatencyControls();
    void setUpLevelControls();
    void setUpGainSlider (SliderEx&, RelaxedAtomic<float>& gain, const juce::String& helpText);
    void setUpViews();
    void setUpOutputControls();

    /** Where the controls' hover texts go: the text on enter, an empty text on exit. */
    void showHelp (const juce::String& text);
    std::function<void (bool)> hoverHelp (const juce::String& text);

    void showGainsInKnobs();
    void updateSamplesPerColumn (double sampleRate);
    void showLevelMatchingMenu();
    void placePostControls (const EditorLayout&, float zoom);

    /** Shows the analysis view of the current mode and hides the others: the one place
        that decides which view is visible. A layout only places them. A pre window, or a
        post with the analyzers folded away, shows none. */
    void showModeViews();
    void applyModeToHeader (const AnalysisModeTable::Entry&);
    void applySpectrumSetup (const AnalysisModeTable::AnalyzerSettings&);

    SandwichParameterForSerialization& settings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarnicAudioProcessorEditor)
};
