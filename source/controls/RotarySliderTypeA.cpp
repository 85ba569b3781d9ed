/*
 * Lays out a knob: a caption label over an inner rotary slider with its value box below, inside a
 * margin and padding and sized by three height shares. The inner slider forwards hover to the
 * owner's onMouseEnterExit and uses the owner-set text converters when they are present.
 */
#include "RotarySliderTypeA.h"

RotarySliderTypeA::InnerRotarySlider::InnerRotarySlider (RotarySliderTypeA& ownerToReport)
    : juce::Slider (RotaryVerticalDrag, TextBoxBelow),
      owner (ownerToReport)
{
}

void RotarySliderTypeA::InnerRotarySlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);

    if (owner.onMouseEnterExit != nullptr)
        owner.onMouseEnterExit (true);
}

void RotarySliderTypeA::InnerRotarySlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);

    if (owner.onMouseEnterExit != nullptr)
        owner.onMouseEnterExit (false);
}

double RotarySliderTypeA::InnerRotarySlider::getValueFromText (const juce::String& text)
{
    return textToValue != nullptr ? textToValue (text) : juce::Slider::getValueFromText (text);
}

juce::String RotarySliderTypeA::InnerRotarySlider::getTextFromValue (double value)
{
    return valueToText != nullptr ? valueToText (value) : juce::Slider::getTextFromValue (value);
}

RotarySliderTypeA::RotarySliderTypeA (const juce::String& caption, const juce::Array<float>& shares,
                                      juce::BorderSize<int> marginSize, juce::BorderSize<int> paddingSize)
    : margin (marginSize),
      padding (paddingSize)
{
    // Any other count of shares leaves the defaults of 0.25, 0.5 and 0.25.
    if (shares.size() == 3)
        std::copy (shares.begin(), shares.end(), proportions.begin());

    // The caption is drawn by the look-and-feel in force around the knob.
    captionLabel.setText (caption, juce::dontSendNotification);
    captionLabel.setJustificationType (juce::Justification::centred);
    captionLabel.setFont (juce::Font (9.0f));

    slider.setLookAndFeel (&paramController);

    addAndMakeVisible (captionLabel);
    addAndMakeVisible (slider);
}

void RotarySliderTypeA::resized()
{
    auto inner = padding.subtractedFrom (margin.subtractedFrom (getLocalBounds()));
    // Clamped to non-negative for when the margin and padding exceed the bounds.
    inner.setSize (juce::jmax (0, inner.getWidth()), juce::jmax (0, inner.getHeight()));
    const auto innerHeight = inner.getHeight();
    // E.g. an inner height of 80 with first and last shares of 0.25 gives a 20-pixel caption. The
    // slider gets the remaining 60 pixels, and its value box takes 20 of those.
    const auto captionHeight = juce::jmin (innerHeight, (int) ((float) innerHeight * proportions[0]));

    captionLabel.setBounds (inner.withHeight (captionHeight));
    slider.setBounds (inner.withTrimmedTop (captionHeight));
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, inner.getWidth(),
                            (int) ((float) innerHeight * proportions[2]));
}

void RotarySliderTypeA::paint (juce::Graphics& g)
{
    if (! drawFrame)
        return;

    g.setColour (juce::Colour (0xff808080));
    // The frame follows the margin but not the padding, with 5-pixel corners and a 1-pixel line.
    g.drawRoundedRectangle (margin.subtractedFrom (getLocalBounds()).toFloat(), 5.0f, 1.0f);
}
