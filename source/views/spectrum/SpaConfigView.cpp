/*
 * A panel of controls for averaging mode, decay rate, slope, edge highlighting and peak-marker
 * count, each of which writes straight into the spectrum mode's parameter record when changed. The
 * constructor fills the controls from that record without notifications and sizes the panel for
 * the editor's zoom. A 500 ms timer then polls the zoom and resizes the panel when it changes.
 * resized lays the controls out as zoom-scaled rows from the top down, and sizes the marker box's
 * font to its row.
 */
#include "SpaConfigView.h"

#include "controls/ZoomLookup.h"
#include "SpectrumAnalyzer.h"

// record is dereferenced at once, and its spectrum entry stays bound by reference for the view's
// whole life.
SpaConfigView::SpaConfigView (SpectrumAnalyzer& analyzer, SpeAnaOscilloParameter* record,
                              juce::Component& editorComponent, SpotHelpViewIF* helpPanel)
    : spectrumAnalyzer (analyzer),
      spectrumRecord (*record->modeParameters[analysisModeSpectrum]),
      editor (&editorComponent),
      spotHelp (helpPanel)
{
    // The IDs 1, 3 and 4 are what spaAvgMode stores, because onChange writes getSelectedId();
    // there is no item 2.
    averageModeCombo.addItem ("EXP AVG", 1);
    averageModeCombo.addItem ("AVG", 3);
    averageModeCombo.addItem ("MAX", 4);

    // The text boxes start 50 pixels wide and editable; resized later widens them to 30% of the
    // inner width.
    for (auto* slider : { &decaySlider, &slopeSlider })
        slider->setTextBoxStyle (juce::Slider::TextBoxRight, false, 50, slider->getTextBoxHeight());

    decaySlider.setRange (-100.0, -1.0, 0.1);
    // A double-click resets decay to -30 and slope to 4.5.
    decaySlider.setDoubleClickReturnValue (true, -30.0);
    slopeSlider.setRange (-9.0, 9.0, 0.1);
    slopeSlider.setDoubleClickReturnValue (true, 4.5);

    // A separate window inherits nothing from the editor.
    setLookAndFeel (&editorComponent.getLookAndFeel());

    for (auto* child : std::initializer_list<juce::Component*> { &averageModeLabel, &averageModeCombo, &decayLabel, &decaySlider,
                                                                &slopeLabel, &slopeSlider, &highlightEdgesToggle,
                                                                &peakMarkersLabel, &peakMarkersBox })
        addAndMakeVisible (child);

    // This is the only control that also sets the analyzer's reset request flag, besides writing
    // the record.
    averageModeCombo.onChange = [this]
    {
        spectrumRecord.spaAvgMode = averageModeCombo.getSelectedId();
        spectrumAnalyzer.resetRequest.exchange (true);
    };
    decaySlider.onValueChange = [this] { spectrumRecord.spaAvgDeclRate = (float) decaySlider.getValue(); };
    slopeSlider.onValueChange = [this] { spectrumRecord.spaSlope = (float) slopeSlider.getValue(); };
    highlightEdgesToggle.onClick = [this] { spectrumRecord.spaHighlightEdge = highlightEdgesToggle.getToggleState(); };
    peakMarkersBox.textEditor->onValueChange = [this] (int value) { spectrumRecord.spaNumMarker = value; };

    averageModeCombo.onMouseEnterExit = SpotHelpViewIF::hoverCallback (spotHelp, "Spectrum Analyzer Operation Mode. EXP AVG is exponential averaging as per the specified decay rate [dB/s]. AVG is the infinite linear averaging. MAX is peak hold. Averaging is reset by right click on the spectrum.");
    decaySlider.onMouseEnterExit = SpotHelpViewIF::hoverCallback (spotHelp, "Decay rate [dB/s] (negative value) defines the speed at which the averaged level decreases, with higher values resulting in longer averaging. This is applicable for EXP AVG mode.");
    slopeSlider.onMouseEnterExit = SpotHelpViewIF::hoverCallback (spotHelp, "This parameter, specified in dB/oct, applies a slope to the FFT spectrum display centered around 1 kHz.");
    highlightEdgesToggle.onMouseEnterExit = SpotHelpViewIF::hoverCallback (spotHelp, "When enabled, edges are more emphasized, making it easier to visualize narrow spectrum peaks.");
    peakMarkersBox.textEditor->onMouseEnterExit = SpotHelpViewIF::hoverCallback (spotHelp, "Number of peak markers to display.");

    // Loading values without notification fires none of the callbacks above, so opening the panel
    // writes nothing back and raises no reset request.
    averageModeCombo.setSelectedId (spectrumRecord.spaAvgMode, juce::dontSendNotification);
    decaySlider.setValue (spectrumRecord.spaAvgDeclRate.get(), juce::dontSendNotification);
    slopeSlider.setValue (spectrumRecord.spaSlope.get(), juce::dontSendNotification);
    highlightEdgesToggle.setToggleState (spectrumRecord.spaHighlightEdge, juce::dontSendNotification);
    peakMarkersBox.textEditor->setValue (spectrumRecord.spaNumMarker, false);

    // setSize triggers resized, so the layout exists before the first timer tick.
    applyZoom (readEditorZoom());
    startTimer (500);
}

SpaConfigView::~SpaConfigView()
{
    stopTimer();
    // Detaches the borrowed look-and-feel before the component goes away.
    setLookAndFeel (nullptr);
}

float SpaConfigView::readEditorZoom() const
{
    // The cast yields null when the editor is not a CommonBarModel; the current zoomFactor is
    // passed along with it.
    return ZoomLookup::zoomOf (dynamic_cast<CommonBarModel*> (editor.getComponent()), zoomFactor);
}

void SpaConfigView::applyZoom (float zoom)
{
    zoomFactor = zoom;
    // Both base dimensions are multiplied by zoom and truncated to ints.
    setSize ((int) ((float) baseWidth * zoom), (int) ((float) baseHeight * zoom));
}

void SpaConfigView::timerCallback()
{
    // Only a changed zoom resizes the panel, so ticks between zoom changes do nothing.
    if (const auto zoom = readEditorZoom(); zoom != zoomFactor)
        applyZoom (zoom);
}

void SpaConfigView::resized()
{
    const auto z = zoomFactor;
    const auto margin = (int) (4.0f * z);
    // jmax keeps the inner area non-negative when the panel is narrower or shorter than two
    // margins.
    const juce::Rectangle<int> inner (margin, margin, juce::jmax (0, getWidth() - 2 * margin),
                                      juce::jmax (0, getHeight() - 2 * margin));
    const auto rowHeight = (int) (18.0f * z);
    const auto gapHeight = (int) (6.0f * z);
    auto area = inner;

    // Each row is cut from the top in call order, and whatever height remains at the bottom stays
    // empty.
    const auto row = [&] (juce::Component& control) { control.setBounds (area.removeFromTop (rowHeight)); };
    const auto gap = [&] { area.removeFromTop (gapHeight); };
    const auto sliderRow = [&] (juce::Slider& slider)
    {
        // Keeps the box's position, editability and height, and widens it to 30% of the inner
        // width; the negation is there because the second argument means read-only.
        slider.setTextBoxStyle (slider.getTextBoxPosition(), ! slider.isTextBoxEditable(),
                                (int) (0.3f * (float) inner.getWidth()), slider.getTextBoxHeight());
        row (slider);
    };

    row (averageModeLabel);
    row (averageModeCombo);
    gap();
    row (decayLabel);
    sliderRow (decaySlider);
    gap();
    row (slopeLabel);
    sliderRow (slopeSlider);
    gap();
    row (peakMarkersLabel);
    row (peakMarkersBox);
    gap();
    row (highlightEdgesToggle);

    auto& box = *peakMarkersBox.textEditor;
    // The font follows the row height: at zoom 1, rows are 18 pixels and the font 14.4.
    // applyFontToAllText restyles text already in the box.
    box.setFont (juce::Font (0.8f * (float) peakMarkersBox.getHeight()));
    box.applyFontToAllText (box.getFont());
}
