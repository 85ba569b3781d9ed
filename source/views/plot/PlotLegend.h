#pragma once

#include <juce_graphics/juce_graphics.h>

class FrameTexts;

/** The legend of a plot: one row per curve, a swatch and the curve's name, the rows
    stacked down from 10 zoomed pixels below the plot's top-right corner. Sizes are in
    physical pixels, multiplied by zs, the zoom times the rendering scale.
*/
struct PlotLegend
{
    struct Row
    {
        juce::Rectangle<int> box, swatch, text;
    };

    /** Row index (from 0) of a plot whose top-right corner lies at plotRight, plotTop:
        75 zs wide and 12 zs high; a swatch of 20 zs, a gap of 2 zs, then the name. */
    static Row row (float plotRight, float plotTop, float zs, int index);

    /** A line swatch through the row's middle, 1.25 zs thick, and the name, both in the
        colour made opaque. */
    static void drawLineRow (juce::Graphics&, FrameTexts&, const Row&, const juce::String& name, juce::Colour, float zs);

    /** The name in the row's text box, in the colour made opaque and a font of 10 zs,
        squeezed or shrunk to fit but never cut; added to the frame's texts. */
    static void drawName (juce::Graphics&, FrameTexts&, const Row&, const juce::String& name, juce::Colour, float zs);
};
