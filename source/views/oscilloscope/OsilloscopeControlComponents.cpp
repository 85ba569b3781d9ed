/*
 * Builds the oscilloscope's control panel and ties each control to one field of the processor's
 * current mode parameters. setUpKnob gives each knob its range and starting value before
 * setUpHandlers attaches the handlers, so building the panel writes nothing into the settings.
 * From then on, each handler converts the control's value (milliseconds to seconds, decibels to a
 * linear gain) and stores it. Some handlers also act on the Osilloscope: they make it lay itself
 * out again, show the threshold marker, or add a horizontal shift request. refreshFromParameters
 * works the other way, showing the stored values without notifications, and resized places the
 * frames in three zoom-scaled bands.
 */
#include "OsilloscopeControlComponents.h"

#include "Osilloscope.h"
#include "controls/ColourPalette.h"
#include "controls/GainDecibels.h"
#include "controls/ZoomLookup.h"
#include "controls/SpotHelpViewIF.h"
#include "engine/VarnicAudioProcessor.h"
#include "resources/IconPaths.h"
#include "views/AnalysisValues.h"

#include <cmath>

namespace
{
    const juce::BorderSize<int> noBorder { 0 };
    // Proportions handed to each labelled knob; the unlabelled set gives the first share nothing
    // and splits the rest two to one.
    const juce::Array<float> knobProportions { 0.25f, 0.5f, 0.25f };
    const juce::Array<float> unlabelledKnobProportions { 0.0f, 2.0f / 3.0f, 1.0f / 3.0f };

    // The range knob's starting value and its double-click value.
    constexpr double defaultRangeMs = 100.0;

    // Wraps an icon's SVG data (pointer and byte count) with the remaining drawing parameters,
    // which are passed on unchanged.
    ContiguousSVGRadioButton::ImageSpec iconSpec (IconPaths::Icon icon)
    {
        const auto& data = IconPaths::getPathData (icon);
        return { data.getData(), (int) data.getSize(), 0.6f, 0.0f, 0.0f };
    }

    // Sets the value without notification, and it runs before setUpHandlers, so no handler fires.
    // Double-clicking returns the knob to this same starting value.
    void setUpKnob (RotarySliderTypeA& knob, double minimum, double maximum, double value, int decimals,
                    const juce::String& suffix, juce::Colour fill)
    {
        auto& slider = *knob.getSlider();
        slider.setRange (minimum, maximum);
        slider.setValue (value, juce::dontSendNotification);
        slider.setDoubleClickReturnValue (true, value);
        slider.setNumDecimalPlacesToDisplay (decimals);
        slider.setTextValueSuffix (suffix);
        slider.setColour (juce::Slider::rotarySliderFillColourId, fill);

        // Drawn with the look-and-feel the panel inherits from the window.
        slider.setLookAndFeel (nullptr);
    }

    /** Shows a stored value on a knob, which clamps it to its range; the record keeps
        the value. A value that is not a number shows the knob's default. */
    void showValue (RotarySliderTypeA& knob, double value)
    {
        auto& slider = *knob.getSlider();
        // Without notification, so the knob's onValueChange handler does not write the clamped or
        // default value back over the stored one.
        slider.setValue (std::isnan (value) ? slider.getDoubleClickReturnValue() : value, juce::dontSendNotification);
    }

    /** The samples that one press of a position arrow moves the picture by. */
    int positionStep (double rangeSec, double sampleRate)
    {
        // One press moves the picture by a hundredth of the shown range in samples: 0.1 s at 48000
        // Hz gives 48 samples.
        const auto step = rangeSec * sampleRate / 100.0;

        // A NaN or infinite range or sample rate (for example, before the editor has set a rate)
        // still moves by one sample.
        if (! std::isfinite (step))
            return 1;

        // Kept between one sample and OsilloscopeEngine::traceLength, so a long range cannot ask
        // for more than the trace holds.
        return std::max (1, (int) juce::jlimit (0.0, (double) OsilloscopeEngine::traceLength, step));
    }
}

//==============================================================================
OsilloscopeControlComponents::OsilloscopeControlComponents (VarnicAudioProcessor& processorToUse, Osilloscope& oscilloscopeToUse,
                                                            SpeAnaOscilloParameter* parametersToUse, SpotHelpViewIF* helpPanelToUse)
    : rangeKnob ("Range", knobProportions, noBorder, noBorder),
      positionButtons (false, 2, 1, { "<", ">" }, 5.0f),
      offsetKnob1 ("Y offset #1", unlabelledKnobProportions, noBorder, noBorder),
      offsetKnob2 ("Y offset #2", unlabelledKnobProportions, noBorder, noBorder),
      gainKnob1 ("Y exg #1", unlabelledKnobProportions, noBorder, noBorder),
      gainKnob2 ("Y exg #2", unlabelledKnobProportions, noBorder, noBorder),
      thresholdKnob ("Thresh.", knobProportions, noBorder, noBorder),
      ioScaleKnob ("Scale", knobProportions, noBorder, noBorder),
      displayModeSelector ({ iconSpec (IconPaths::oscilloscopeNormal), iconSpec (IconPaths::oscilloscopeEnvelope) }, 5.0f,
                           juce::Colours::transparentBlack, juce::Colours::transparentBlack,
                           juce::Colours::white, svgButtonOnColour),
      processor (processorToUse),
      oscilloscope (oscilloscopeToUse),
      parameters (*parametersToUse),
      helpPanel (helpPanelToUse)
{
    // The range runs from 1 to 6000 ms. JUCE maps a value to the proportion ((v - 1) / 5999)
    // raised to the skew, so the skew log 0.5 / log (99 / 5999) makes 100 ms give exactly 0.5.
    setUpKnob (rangeKnob, 1.0, 6000.0, defaultRangeMs, 2, "ms", themeTextColour);
    // 100 ms at mid-travel.
    rangeKnob.getSlider()->setSkewFactor (std::log (0.5) / std::log (99.0 / 5999.0));

    // The processed trace's knobs take the highlight colour and the bypassed trace's the accent
    // colour. Gains are shown in dB and stored as linear factors by their handlers.
    setUpKnob (offsetKnob1, -1.0, 1.0, 0.0, 2, {}, themeHighlightColour);
    setUpKnob (offsetKnob2, -1.0, 1.0, 0.0, 2, {}, themeAccentColour);
    setUpKnob (gainKnob1, -20.0, 20.0, 0.0, 2, "dB", themeHighlightColour);
    setUpKnob (gainKnob2, -20.0, 20.0, 0.0, 2, "dB", themeAccentColour);
    setUpKnob (thresholdKnob, -1.0, 1.0, 0.0, 2, {}, themeTextColour);
    setUpKnob (ioScaleKnob, -20.0, 20.0, 0.0, 1, "dB", themeTextColour);

    // Item IDs are the trigger-mode constants themselves, so getSelectedId is stored as the mode
    // and setSelectedId shows a stored mode directly.
    triggerCombo.addItem ("None", triggerModeNone);
    triggerCombo.addItem ("Edge Upward", triggerModeEdgeUpward);
    triggerCombo.addItem ("Edge Downward", triggerModeEdgeDownward);
    triggerCombo.addItem ("First Non-Zero", triggerModeFirstNonZero);

    for (auto* label : { &positionLabel, &scaleLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setFont (juce::Font (9.0f));
    }

    // Frames first, so that the controls lie above them.
    for (auto* frame : { &horizontalFrame, &verticalFrame, &triggerFrame, &modeFrame, &ioViewFrame, &incDispFrame })
        addAndMakeVisible (frame);

    // Each address is cast to juce::Component* so that the initializer list has one element type.
    for (juce::Component* control : { (juce::Component*) &rangeKnob, (juce::Component*) &positionButtons,
                                      (juce::Component*) &offsetKnob1, (juce::Component*) &offsetKnob2,
                                      (juce::Component*) &gainKnob1, (juce::Component*) &gainKnob2,
                                      (juce::Component*) &thresholdKnob, (juce::Component*) &ioScaleKnob,
                                      (juce::Component*) &triggerCombo, (juce::Component*) &positionLabel,
                                      (juce::Component*) &scaleLabel, (juce::Component*) &displayModeSelector,
                                      (juce::Component*) &incDispToggle, (juce::Component*) &ioViewToggle })
        addAndMakeVisible (control);

    // Handlers come after every knob has its starting value, so construction stores nothing into
    // the settings.
    setUpHandlers();
}

OsilloscopeControlComponents::~OsilloscopeControlComponents()
{
    // Each knob's slider is set back to no look-and-feel of its own before the knobs are
    // destroyed, matching what setUpKnob did.
    for (auto* knob : { &rangeKnob, &offsetKnob1, &offsetKnob2, &gainKnob1, &gainKnob2, &thresholdKnob, &ioScaleKnob })
        knob->getSlider()->setLookAndFeel (nullptr);
}

// Looked up anew on each call, so every handler writes into whichever mode is current when the
// event arrives, not the mode at construction.
ModeDependentParameter& OsilloscopeControlComponents::currentModeParameters() const noexcept
{
    return processor.settings.currentModeParameters();
}

void OsilloscopeControlComponents::setUpHandlers()
{
    // Builds the hover callback that shows a help text in the help panel.
    const auto helpFor = [this] (const juce::String& text)
    {
        return SpotHelpViewIF::hoverCallback (helpPanel, text);
    };

    rangeKnob.getSlider()->onValueChange = [this]
    {
        // The knob shows milliseconds while the record holds seconds: 250 ms is stored as 0.25.
        currentModeParameters().scopeShowRangeSec = rangeKnob.getSlider()->getValue() / 1000.0;
    };
    rangeKnob.onMouseEnterExit = helpFor ("Horizontal display range.");

    positionButtons.onCellClick = [this] (int col, int)
    {
        // The step follows the current range and the editor's sample rate at the moment of the
        // click.
        const auto step = positionStep (currentModeParameters().scopeShowRangeSec, oscilloscope.sampleRate);
        // "<" (column 0) adds the step and ">" subtracts it. fetch_add lets several presses add up
        // in the request.
        parameters.horizontalShiftRequest.fetch_add (col == 0 ? step : -step);
    };
    positionButtons.onMouseOverCell = [this] (bool over, int, int)
    {
        SpotHelpViewIF::showOnHover (helpPanel, over, "Horizontal position shift. This is not configurable when triggering is configured.");
    };

    offsetKnob1.getSlider()->onValueChange = [this] { currentModeParameters().scopeYoffset1 = (float) offsetKnob1.getSlider()->getValue(); };
    offsetKnob1.onMouseEnterExit = helpFor ("Vertical position of the processed signal display.");

    offsetKnob2.getSlider()->onValueChange = [this] { currentModeParameters().scopeYoffset2 = (float) offsetKnob2.getSlider()->getValue(); };
    offsetKnob2.onMouseEnterExit = helpFor ("Vertical position of the bypassed signal display.");

    // GainDecibels::toGain stores a linear factor; refreshFromParameters turns it back with
    // fromGain. 0 dB is stored as a factor of 1.
    gainKnob1.getSlider()->onValueChange = [this] { currentModeParameters().scopeYexg1 = GainDecibels::toGain (gainKnob1.getSlider()->getValue()); };
    gainKnob1.onMouseEnterExit = helpFor ("Vertical scale of the processed signal display.");

    gainKnob2.getSlider()->onValueChange = [this] { currentModeParameters().scopeYexg2 = GainDecibels::toGain (gainKnob2.getSlider()->getValue()); };
    gainKnob2.onMouseEnterExit = helpFor ("Vertical scale of the bypassed signal display.");

    triggerCombo.onChange = [this]
    {
        currentModeParameters().scopeTriggerMode = triggerCombo.getSelectedId();
        // Refreshing enables or disables the position arrows to suit the new mode.
        refreshFromParameters();
    };
    triggerCombo.onMouseEnterExit = helpFor ("Triggering condition for bypassed signal. "
                                             "Edge Upward: Triggered when the signal rise above the threshold. "
                                             "Edge Downward: Triggered when the signal fall below the threshold. "
                                             "First Non-Zero: Triggered when the signal becomes non-zero after at least 2 samples of exact 0 level. ");

    thresholdKnob.getSlider()->onValueChange = [this]
    {
        const auto value = (float) thresholdKnob.getSlider()->getValue();
        currentModeParameters().scopeEdgeTriggerThreshold = value;
        // Lets the scope show the new level for three seconds while the knob turns.
        oscilloscope.showThresholdMarker (value);
    };
    thresholdKnob.onMouseEnterExit = helpFor ("Set the trigger threshold level for edge trigger mode(upward and downward). "
                                              "Trigger is applied for the bypassed signal.");

    ioScaleKnob.getSlider()->onValueChange = [this] { currentModeParameters().ioViewScale = GainDecibels::toGain (ioScaleKnob.getSlider()->getValue()); };
    ioScaleKnob.onMouseEnterExit = helpFor ("Scaling factor for the I-O view.");

    displayModeSelector.onCellStateChange = [this] (int state, int, int row)
    {
        // Only the cell being switched on counts; the event for the cell switched off is ignored.
        if (state != 1)
            return;

        // Row 1 is the envelope icon and row 0 the normal waveform.
        currentModeParameters().scopeLongTermMode = row == 1;
        // The scope lays itself out again, so paint sees a layout its curves were not built for.
        oscilloscope.resized();
    };
    displayModeSelector.onMouseOverCell = [this] (bool over, int, int row)
    {
        SpotHelpViewIF::showOnHover (helpPanel, over, row == 0 ? "Normal mode : Signal waveform is displayed as is."
                                                               : "Envelope mode : Signal envelope is displayed. This works only for the periodical signal "
                                                                 "and with higher frequency e.g. > 500Hz.");
    };

    incDispToggle.onClick = [this]
    {
        currentModeParameters().incrementalDisplayMode = incDispToggle.getToggleState();
        oscilloscope.resized();
    };
    incDispToggle.onMouseEnterExit = helpFor ("Incremental Display Mode allows the signal to continuously display historical "
                                              "waveform data while updating only the most recent segments in real-time. "
                                              "This mode is useful when the display range is long-term (e.g., > 1 sec).");

    ioViewToggle.onClick = [this]
    {
        currentModeParameters().showIOview = ioViewToggle.getToggleState();
        oscilloscope.resized();
    };
    ioViewToggle.onMouseEnterExit = helpFor ("Switch input/output view display.");
}

//==============================================================================
void OsilloscopeControlComponents::refreshFromParameters()
{
    // The reverse of the handlers: every control shows the current mode's stored values, so
    // switching mode only needs this call.
    const auto& m = currentModeParameters();

    // The arrows move a free-running picture only.
    const auto freeRun = m.scopeTriggerMode == triggerModeNone;
    positionButtons.setCellEnabled (0, 0, freeRun);
    positionButtons.setCellEnabled (1, 0, freeRun);
    positionButtons.repaint();

    // Seconds back to milliseconds: 0.25 is shown as 250.
    showValue (rangeKnob, m.scopeShowRangeSec * 1000.0);
    triggerCombo.setSelectedId (m.scopeTriggerMode, juce::dontSendNotification);
    showValue (thresholdKnob, m.scopeEdgeTriggerThreshold);
    showValue (gainKnob1, GainDecibels::fromGain (m.scopeYexg1));
    showValue (gainKnob2, GainDecibels::fromGain (m.scopeYexg2));
    showValue (offsetKnob1, m.scopeYoffset1);
    showValue (offsetKnob2, m.scopeYoffset2);
    showValue (ioScaleKnob, GainDecibels::fromGain (m.ioViewScale));

    displayModeSelector.selectCell (0, m.scopeLongTermMode ? 1 : 0);

    ioViewToggle.setToggleState (m.showIOview, juce::dontSendNotification);
    incDispToggle.setToggleState (m.incrementalDisplayMode, juce::dontSendNotification);

    // Lays the panel out again after the controls have changed.
    resized();
}

void OsilloscopeControlComponents::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.brighter (0.1f));
}

void OsilloscopeControlComponents::resized()
{
    // At zoom 1, this gives rows of 20 px, knobs of 60 px, 16 px of frame border, label steps of 7
    // px (60 × 0.125) and knob rows of 45 px.
    const auto z = ZoomLookup::getZoom (*this);
    const auto rowH = (int) (20.0f * z);
    const auto knobH = (int) (60.0f * z);
    const auto frameExtra = (int) (12.0f * z + 4.0f);
    const auto labelStep = (int) ((double) knobH * 0.25 * 0.5);
    const auto knobRowH = (int) ((double) knobH * 0.75);
    const auto halfW = getWidth() / 2;

    // The panel less a 2 px margin on each side; the max keeps a panel narrower or shorter than 4
    // px from giving negative sizes.
    const juce::Rectangle<int> area (2, 2, std::max (0, getWidth() - 4), std::max (0, getHeight() - 4));
    // The top band holds one button row and one knob: 96 px at zoom 1, or less if the panel is
    // shorter.
    const auto topH = std::min (area.getHeight(), frameExtra + rowH + knobH);
    // The left column is half the inner width less 1: a 300 px panel gives an inner width of 296
    // and a column of 147.
    const auto leftW = std::min (area.getWidth(), (int) ((double) area.getWidth() * 0.5 - 1.0));

    // Mode and incremental display on the left, horizontal on the right.
    const auto modeH = std::min (topH, (int) (topH / 3.0 * 2.0));
    modeFrame.setBounds (2, 2, leftW, modeH);
    displayModeSelector.setBounds (modeFrame.getContentBounds());

    const auto incGap = std::min (2, topH - modeH);
    incDispFrame.setBounds (2, 2 + modeH + incGap, leftW, topH - modeH - incGap);
    const auto incContent = incDispFrame.getContentBounds();
    incDispToggle.setBounds (incContent.getX() + 1, incContent.getY(), std::max (0, incContent.getWidth() - 2), incContent.getHeight());

    // The right column starts 2 px after the left one (x = 151 in the 300 px example) and takes
    // the remaining 147 px.
    const auto rightGap = std::min (2, area.getWidth() - leftW);
    const auto rightX = 2 + leftW + rightGap;
    const auto rightW = area.getWidth() - leftW - rightGap;
    horizontalFrame.setBounds (rightX, 2, rightW, topH);
    {
        const auto content = horizontalFrame.getContentBounds();
        // Buttons get one row at the top, and the knob gets what is left up to its full height.
        const auto a = std::min (content.getHeight(), rowH);
        positionButtons.setBounds (content.withHeight (a));
        rangeKnob.setBounds (content.getX(), content.getY() + a, content.getWidth(), std::min (content.getHeight() - a, knobH));
    }

    // The vertical section across the whole width.
    const auto verticalGap = std::min (2, area.getHeight() - topH);
    const auto verticalY = 2 + topH + verticalGap;
    verticalFrame.setBounds (2, verticalY, area.getWidth(),
                             std::min (area.getHeight() - topH - verticalGap, frameExtra + 2 * labelStep + 2 * knobRowH));
    {
        const auto content = verticalFrame.getContentBounds();
        const auto vx = content.getX(), vy = content.getY(), vw = content.getWidth(), vh = content.getHeight();
        // Knob widths come from half the whole component's width, capped by the frame content's
        // width.
        const auto left = std::min (vw, halfW);

        positionLabel.setBounds (vx, vy, vw, std::min (vh, (int) (labelStep * 1.8)));

        // Offset knobs start one label step down (7 px at zoom 1) and are one knob row tall (45
        // px), each clamped to the content left.
        const auto j = std::min (vh, labelStep);
        const auto k = std::min (vh - j, knobRowH);
        offsetKnob1.setBounds (vx, vy + j, left, k);
        offsetKnob2.setBounds (vx + left, vy + j, std::min (vw - left, halfW), k);

        const auto rest = vh - j - k;
        scaleLabel.setBounds (vx, vy + j + k, vw, std::min (rest, (int) (labelStep * 1.8)));

        // The gain knobs follow the same pattern, measured from where the offset knobs end.
        const auto j2 = std::min (rest, labelStep);
        const auto k2 = std::min (rest - j2, knobRowH);
        gainKnob1.setBounds (vx, vy + j + k + j2, left, k2);
        gainKnob2.setBounds (vx + left, vy + j + k + j2, std::min (vw - left, halfW), k2);
    }

    // Trigger on the left, input-versus-output view on the right.
    const auto used = verticalFrame.getBottom() - 2;
    const auto left = area.getHeight() - used;
    const auto bottomGap = std::min (2, left);
    const auto bottomY = 2 + used + bottomGap;
    // The bottom band has the same height as the top band when room allows.
    const auto bottomH = std::min (left - bottomGap, frameExtra + rowH + knobH);

    triggerFrame.setBounds (2, bottomY, leftW, bottomH);
    ioViewFrame.setBounds (rightX, bottomY, rightW, bottomH);

    // The upper control is inset by 2 px on every side within its row, and the knob fills the
    // space below it, up to one knob height.
    const auto placeRow = [rowH, knobH] (const FancyFrame& frame, juce::Component& top, juce::Component& knob)
    {
        const auto content = frame.getContentBounds();
        const auto a = std::min (content.getHeight(), rowH);
        top.setBounds (content.getX() + 2, content.getY() + 2, std::max (0, content.getWidth() - 4), std::max (0, a - 4));
        knob.setBounds (content.getX(), content.getY() + a, content.getWidth(), std::min (content.getHeight() - a, knobH));
    };

    placeRow (triggerFrame, triggerCombo, thresholdKnob);
    placeRow (ioViewFrame, ioViewToggle, ioScaleKnob);
}
