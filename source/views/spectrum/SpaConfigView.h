#pragma once

#include "controls/ComboBoxEx.h"
#include "controls/SliderEx.h"
#include "controls/TextEditorWithMinMaxIntWithUpDownButton.h"
#include "controls/ToggleButtonEx.h"
#include "controls/SpotHelpViewIF.h"
#include "engine/settings/SpeAnaOscilloParameter.h"

class SpectrumAnalyzer;

/** The content of the "Spectrum Analyzer Config" dialog: the Spectrum mode's averaging
    mode, decay rate, display slope, number of peak markers and edge highlighting.

    It lives in a window of its own, so it takes the editor's look-and-feel and follows
    the editor's zoom by polling it. The controls are loaded once, at construction; the
    handlers write straight into the Spectrum mode's record. Message thread only.
*/
class SpaConfigView : public juce::Component,
                      public juce::Timer
{
public:
    static constexpr int baseWidth = 140;
    static constexpr int baseHeight = 216;

    /** The editor is the window's component that is also the CommonBarModel; it may go
        before this view, which then keeps its last zoom. None of the arguments is owned;
        the record must not be null, the help panel may be. */
    SpaConfigView (SpectrumAnalyzer& spectrumAnalyzer, SpeAnaOscilloParameter* parameters,
                   juce::Component& editor, SpotHelpViewIF* helpPanel);
    ~SpaConfigView() override;

    void resized() override;

    /** Every 500 ms: takes a new zoom of the editor and resizes the view to it. */
    void timerCallback() override;

    /** The editor's zoom percentage / 100 last applied. */
    float zoomFactor = 1.0f;

    juce::Label averageModeLabel { "Average Mode", "Average Mode :" };
    ComboBoxEx averageModeCombo;
    juce::Label decayLabel { "Decay", "Decay rate [dB/s] :" };
    SliderEx decaySlider { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
    juce::Label slopeLabel { "Slope", "Slope [dB/oct] :" };
    SliderEx slopeSlider { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
    ToggleButtonEx highlightEdgesToggle { "Highlight Edges" };
    juce::Label peakMarkersLabel { "Num. peak markers", "Num. peak markers :" };
    TextEditorWithMinMaxIntWithUpDownButton peakMarkersBox { 1, 10, 5, {}, {} };

private:
    /** The editor's zoom, or the last one applied once the editor is gone. */
    float readEditorZoom() const;
    void applyZoom (float zoom);

    SpectrumAnalyzer& spectrumAnalyzer;
    ModeDependentParameter& spectrumRecord;
    juce::Component::SafePointer<juce::Component> editor;
    SpotHelpViewIF* const spotHelp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpaConfigView)
};
