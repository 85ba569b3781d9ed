#include "VerticalText.h"

void drawVerticalText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                       juce::Colour colour, const juce::Font& font)
{
    const auto centre = area.getCentre();

    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
    g.setFont (font);
    g.setColour (colour);

    // The area with its sides swapped, which the rotation turns back onto the area.
    const auto unturned = juce::Rectangle<float> (area.getHeight(), area.getWidth()).withCentre (centre);
    g.drawText (text, unturned, juce::Justification::centred, true);
}
