#include "SlideToggleButton.h"

SlideToggleButton::SlideToggleButton()
    : ToggleButtonEx ("SlideToggleButton")
{
}

void SlideToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto on = getToggleState();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // The off track gets its own colour: the context may hold anything when painting starts.
    g.setColour (juce::Colour (on ? onTrackColour : offTrackColour));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, h * 0.5f);

    g.setColour (juce::Colours::white);

    const auto knobDiameter = h - 3.0f;
    const auto knobCentre = juce::Point<float> (on ? w - h * 0.5f : h * 0.5f, (float) (getHeight() / 2));
    g.fillEllipse (juce::Rectangle<float> (knobDiameter, knobDiameter).withCentre (knobCentre));

    g.setFont (g.getCurrentFont().withHeight (h * 0.75f));

    // The text fills the part of the track that the knob leaves free.
    const auto free = juce::jmin (getWidth(), (int) (w - h));
    const auto inset = juce::jmin (free, (int) (h * 0.75f));
    const auto textWidth = juce::jmax (0, free - inset);
    const auto textArea = on ? juce::Rectangle<int> (inset, 0, textWidth, getHeight())
                             : juce::Rectangle<int> (getWidth() - free, 0, textWidth, getHeight());

    g.drawText (on ? "ON" : "OFF", textArea, juce::Justification::centred, true);
}
