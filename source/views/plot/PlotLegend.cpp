/*
 * Lays out and draws plot legend rows. row computes a row's box from the plot corner, zoom factor
 * and index, then splits it into a swatch and a text box. drawLineRow draws a line sample in the
 * swatch and hands the name to drawName, which adds it to the frame's shared texts.
 */
#include "PlotLegend.h"
#include "PlotGrid.h"
#include "views/FrameTexts.h"

PlotLegend::Row PlotLegend::row (float plotRight, float plotTop, float zs, int index)
{
    // Sizes are truncated to whole pixels. With zs = 2 the row is 150 × 24.
    const auto w = (int) (75.0f * zs), h = (int) (12.0f * zs);
    Row r;
    // With zs = 2 and index 1 the box's top is plotTop + 20 + 24. toPixel keeps a broken corner
    // coordinate from overflowing the int.
    r.box = { PlotGrid::toPixel (plotRight - (float) w), PlotGrid::toPixel (plotTop + 10.0f * zs + (float) (h * index)), w, h };
    auto rest = r.box;
    // The swatch and gap are capped by what is left, so a narrow row never yields a negative
    // width. With zs = 2: swatch 40, gap 4, text 106.
    r.swatch = rest.removeFromLeft (std::min (w, (int) (20.0f * zs)));
    rest.removeFromLeft (std::min (rest.getWidth(), (int) (2.0f * zs)));
    r.text = rest;
    return r;
}

void PlotLegend::drawLineRow (juce::Graphics& g, FrameTexts& texts, const Row& r, const juce::String& name, juce::Colour colour, float zs)
{
    const auto y = (float) r.box.getY() + (float) r.box.getHeight() * 0.5f;
    // Forcing the alpha to 1 keeps the legend readable when the curve's own colour is translucent.
    g.setColour (colour.withAlpha (1.0f));
    g.drawLine ((float) r.swatch.getX(), y, (float) r.swatch.getRight(), y, 1.25f * zs);
    drawName (g, texts, r, name, colour, zs);
}

void PlotLegend::drawName (juce::Graphics& g, FrameTexts& texts, const Row& r, const juce::String& name, juce::Colour colour, float zs)
{
    // "Processed phase" is wider than its row at the grid font: squeeze or shrink, never cut.
    texts.addShrunkLine (g, name, juce::Font (10.0f * zs), colour.withAlpha (1.0f), r.text, juce::Justification::centredLeft);
}
