/*
 * Paints the button as a tab with rounded left corners and a square right edge, filled with the on
 * or off colour. It adds a white triangle whose direction follows the toggle state.
 */
#include "ExpansionButton.h"

#include "InscribedTriangle.h"

ExpansionButton::ExpansionButton()
    : juce::TextButton ("DuplicateButton")
{
}

void ExpansionButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    juce::Graphics::ScopedSaveState saved (g);

    const auto on = getToggleState();
    auto background = findColour (on ? buttonOnColourId : buttonColourId);

    // The down flag is not used; only hover and the disabled state change the fill.
    if (shouldDrawButtonAsHighlighted)
        background = background.brighter (0.1f);

    if (! isEnabled())
        background = background.withMultipliedAlpha (0.5f);

    // Left corners rounded with radius 5, each one cubic segment.
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto radius = 5.0f;
    // 2.2385762 equals 5 - 5 x 0.5522848, which puts each control point 0.5522848 x radius along
    // the tangent from its corner's end point.
    const auto control = 2.2385762f;

    juce::Path tab;
    tab.startNewSubPath (w, 0.0f);
    tab.lineTo (w, h);
    tab.lineTo (radius, h);
    tab.cubicTo (control, h, 0.0f, h - control, 0.0f, h - radius);
    tab.lineTo (0.0f, radius);
    tab.cubicTo (0.0f, control, control, 0.0f, radius, 0.0f);
    tab.closeSubPath();

    g.setColour (background);
    g.fillPath (tab);

    const auto r = 0.2f * juce::jmin (w, h);

    g.setColour (juce::Colours::white);
    g.fillPath (InscribedTriangle::create ({ w / 2.0f, h / 2.0f }, r,
                                           on ? InscribedTriangle::pointingLeft : InscribedTriangle::pointingRight));
}
