#pragma once

#include "controls/ComboBoxEx.h"
#include "controls/ContiguousSVGRadioButton.h"
#include "controls/ContiguousTextButton.h"
#include "controls/FancyFrame.h"
#include "controls/RotarySliderTypeA.h"
#include "controls/SlideToggleButton.h"

class Osilloscope;
struct SpeAnaOscilloParameter;
class SpotHelpViewIF;
class VarnicAudioProcessor;
struct ModeDependentParameter;

/** The oscilloscope's control panel: display mode, incremental display, horizontal
    range and position, vertical offset and scale of both traces, trigger mode and
    threshold, the input-versus-output view and its scale, in six titled frames.

    Each control writes the current analysis mode's record the moment it changes; the
    panel keeps no copy of any setting and reloads the controls from the record in
    refreshFromParameters. Every control sends its help text to the spot-help panel
    while the pointer is over it. Message thread only.
*/
class OsilloscopeControlComponents : public juce::Component
{
public:
    OsilloscopeControlComponents (VarnicAudioProcessor& processor, Osilloscope& oscilloscope,
                                  SpeAnaOscilloParameter* parameters, SpotHelpViewIF* helpPanel);
    ~OsilloscopeControlComponents() override;

    /** Loads the current mode's record into the controls without running their
        handlers, and lays the panel out again. */
    void refreshFromParameters();

    void paint (juce::Graphics&) override;
    void resized() override;

    RotarySliderTypeA rangeKnob;
    ContiguousTextButton positionButtons;
    RotarySliderTypeA offsetKnob1;
    RotarySliderTypeA offsetKnob2;
    RotarySliderTypeA gainKnob1;
    RotarySliderTypeA gainKnob2;
    RotarySliderTypeA thresholdKnob;
    RotarySliderTypeA ioScaleKnob;
    ComboBoxEx triggerCombo;
    FancyFrame horizontalFrame { "Horizontal" };
    FancyFrame verticalFrame { "Vertical" };
    FancyFrame triggerFrame { "Trigger" };
    FancyFrame modeFrame { "Mode" };
    FancyFrame ioViewFrame { "IO view" };
    FancyFrame incDispFrame { "Inc. Disp." };
    juce::Label positionLabel { "Position", "Position" };
    juce::Label scaleLabel { "Scale", "Scale" };
    ContiguousSVGRadioButton displayModeSelector;
    SlideToggleButton incDispToggle;
    SlideToggleButton ioViewToggle;

private:
    ModeDependentParameter& currentModeParameters() const noexcept;
    void setUpHandlers();

    VarnicAudioProcessor& processor;
    Osilloscope& oscilloscope;
    SpeAnaOscilloParameter& parameters;
    SpotHelpViewIF* helpPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OsilloscopeControlComponents)
};
