/*
 * Paints a text button as its look-and-feel background, with a filled downward triangle in place
 * of the text.
 */
#include "DownTriButton.h"

#include "InscribedTriangle.h"

DownTriButton::DownTriButton()
    : juce::TextButton ("DuplicateButton")
{
}

void DownTriButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    juce::Graphics::ScopedSaveState saved (g);

    const auto on = getToggleState();
    getLookAndFeel().drawButtonBackground (g, *this, findColour (on ? buttonOnColourId : buttonColourId),
                                           shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    auto colour = findColour (on ? textColourOnId : textColourOffId);

    // Halving the alpha is what shows the triangle as disabled.
    if (! isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    const auto centre = juce::Point<float> ((float) getWidth() / 2.0f, (float) getHeight() / 2.0f);
    // The triangle's size follows the shorter side: a 30 x 20 button gives r = 4.
    const auto r = 0.2f * (float) juce::jmin (getWidth(), getHeight());

    g.setColour (colour);
    g.fillPath (InscribedTriangle::create (centre, r, InscribedTriangle::pointingDown));
}
