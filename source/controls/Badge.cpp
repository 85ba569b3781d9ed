/*
 * Draws the badge as a rounded box in its background colour with its text centred on top. It uses
 * the look-and-feel's label font, taken from a hidden label sized to the badge. Pointer entry and
 * exit are passed on to the callback base.
 */
#include "Badge.h"

Badge::Badge (const juce::String& initialText, juce::Colour initialBackgroundColour, juce::Colour initialTextColour)
    : text (initialText),
      backgroundColour (initialBackgroundColour),
      textColour (initialTextColour)
{
}

void Badge::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds();

    g.setColour (backgroundColour);
    g.fillRoundedRectangle (area.toFloat(), 2.0f);

    g.setColour (textColour);
    // The probe gets the badge's bounds before the font is asked for, so a size-dependent font
    // matches the badge.
    fontProbe.setBounds (area);
    g.setFont (getLookAndFeel().getLabelFont (fontProbe));
    g.drawText (text, area, juce::Justification::centred, true);
}

void Badge::mouseEnter (const juce::MouseEvent&)
{
    reportMouseEnterExit (true);
}

void Badge::mouseExit (const juce::MouseEvent&)
{
    reportMouseEnterExit (false);
}
