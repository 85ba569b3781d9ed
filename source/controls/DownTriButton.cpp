#include "DownTriButton.h"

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

    if (! isEnabled())
        colour = colour.withMultipliedAlpha (0.5f);

    const auto cx = (float) getWidth() / 2.0f;
    const auto cy = (float) getHeight() / 2.0f;
    const auto r = 0.2f * (float) juce::jmin (getWidth(), getHeight());
    const auto angle = 1.0471976f;

    juce::Path triangle;
    triangle.addTriangle (cx - r * std::sin (angle), cy - r * std::cos (angle),
                          cx + r * std::sin (angle), cy - r * std::cos (angle),
                          cx, cy + r);

    g.setColour (colour);
    g.fillPath (triangle);
}
