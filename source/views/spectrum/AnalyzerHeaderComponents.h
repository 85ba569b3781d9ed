#pragma once

#include "controls/ButtonWithProgressIndicator.h"
#include "controls/ComboBoxEx.h"
#include "controls/ContiguousTextRadioButton.h"
#include "controls/SpotHelpViewIF.h"
#include "engine/settings/SpeAnaOscilloParameter.h"

struct HammersteinParameter;
class Osilloscope;
class SpectrumAnalyzer;
class VarnicAudioProcessor;
struct ModeDependentParameter;

/** The bar of controls above the analysis views: target channel, FFT size, the curve
    switches of the current analysis mode, peak markers and the configuration dialog,
    and in the Hammerstein mode the harmonics count, the HHFR/G choice and the Analyze
    button with its progress.

    The owner decides per mode which controls are shown (the visibility flags) and what
    two toggles are called, then calls refreshFromParameters. The handlers write straight
    into the records; nothing here keeps a copy of a setting. Message thread only.
*/
class AnalyzerHeaderComponents : public juce::Component
{
public:
    /** None of the arguments is owned; the record must not be null, the help panel may
        be. The analyzer must outlive the bar: the bar registers its Analyze button with
        the analyzer and removes it when destroyed. */
    AnalyzerHeaderComponents (VarnicAudioProcessor& processor, SpectrumAnalyzer& spectrumAnalyzer,
                              Osilloscope& oscilloscope, SpeAnaOscilloParameter* parameters,
                              SpotHelpViewIF* helpPanel);
    ~AnalyzerHeaderComponents() override;

    /** Reloads every control from the records (without notifications), deletes the
        configuration dialog, and lays the bar out again when it has a parent. */
    void refreshFromParameters();

    /** Gives the seven renamable toggles their own names back. */
    void resetToggleTexts();

    void resized() override;

    /** Opens the configuration dialog near the pointer, creating it on first use. Does
        nothing outside an editor (a CommonBarModel among the parents). */
    void showConfigDialog();

    /** Where the dialog's top-left corner goes: 10 pixels right of and below the
        pointer, moved as little as needed to keep the whole dialog in the display's
        user area. All in desktop coordinates. */
    static juce::Point<int> placeConfigDialog (juce::Point<int> pointer, juce::Point<int> dialogSize,
                                               juce::Rectangle<int> userArea);

    juce::Label fftSizeLabel { "FFT Size", "FFT Size:" };
    ComboBoxEx fftSizeCombo;
    juce::Label targetLabel { "Analysis Target:", "Target:" };
    ComboBoxEx targetCombo;
    juce::ToggleButton aToggle { "A" };
    juce::ToggleButton bToggle { "B" };
    juce::ToggleButton diffToggle { "Diff" };
    juce::ToggleButton phaseAToggle { "PhaseA" };
    juce::ToggleButton phaseBToggle { "PhaseB" };
    juce::ToggleButton diffPhaseToggle { "Diff Phase" };
    juce::ToggleButton diffPowerToggle { "Diff Power" };
    juce::ToggleButton peaksToggle { "Peaks" };
    juce::TextButton configButton { "..." };
    juce::Label maxHarmonicsLabel { "Max Harmonics", "Max Harmonics:" };
    ComboBoxEx maxHarmonicsCombo;
    ContiguousTextRadioButton hhfrGSelector { 2, 1, { "HHFR", "G" }, 0, 0, 5.0f, false };
    ButtonWithProgressIndicator analyzeButton { "Analyze", "Analyzing ..." };

    // Written by the owner before refreshFromParameters; a hidden control gets no room.
    bool fftSizeVisible = true;
    bool aVisible = false;
    bool bVisible = false;
    bool diffVisible = false;
    bool phaseAVisible = false;
    bool phaseBVisible = false;
    bool diffPhaseVisible = false;
    bool diffPowerVisible = false;
    bool peaksVisible = false;
    bool configButtonVisible = false;
    bool hammersteinVisible = false;

    /** Null until "..." is first clicked, and again after a refresh deletes it. */
    std::unique_ptr<juce::DialogWindow> configDialog;

    /** Told the new FFT order after every FFT-size change made in the bar. */
    std::function<void (int fftOrder)> onFftOrderChanged;

private:
    struct CurveToggle
    {
        juce::ToggleButton& toggle;
        RelaxedAtomic<bool> ModeDependentParameter::* field;
    };

    std::vector<CurveToggle> curveToggles();

    /** The current analysis mode's display record. */
    ModeDependentParameter& currentModeParameters() const noexcept;

    /** The Hammerstein mode's record; null if the processor has none. */
    HammersteinParameter* hammersteinParameters() const;

    /** Asks the paired pre instance to restart its generators (its sweep starts over). */
    void postRestart();

    void showHelp (const juce::String& text);

    VarnicAudioProcessor& processor;
    SpectrumAnalyzer& spectrumAnalyzer;
    [[maybe_unused]] Osilloscope& oscilloscope;   // kept for the owner's wiring; the bar does not use it
    SpeAnaOscilloParameter& parameters;
    SpotHelpViewIF* const spotHelp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnalyzerHeaderComponents)
};
