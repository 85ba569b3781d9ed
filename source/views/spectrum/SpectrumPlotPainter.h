#pragma once

#include "FreqResponseSeries.h"
#include "SpectrumCurveBuilder.h"
#include "SpectrumPaintState.h"

#include <juce_graphics/juce_graphics.h>

class FrameTexts;

/** Draws the spectrum display's parts into a graphics context of physical pixels:
    the plot grid with its labels and captions, the cursor readout, the axis
    handles, the debug line, the crosshair, and one series' curves with their legend
    rows and peak markers. Texts go to the frame's FrameTexts, drawn over the rest at
    the frame's end. It keeps no state; the display calls it from its paint. */
struct SpectrumPlotPainter
{
    static constexpr juce::uint32 captionColour = 0xff8c8c8c;
    static constexpr juce::uint32 handleColour = 0xff555555;
    static constexpr juce::uint32 crosshairColour = 0xffd3d3d3;
    static constexpr juce::uint32 differenceColour = 0xffee82ee;
    static constexpr juce::uint32 phaseDifferenceColour = 0xff90ee90;

    /** The level grid, its labels and borders, the captions and the frequency grid. */
    static void drawGrid (juce::Graphics&, FrameTexts&, const SpectrumPaintState&);
    static void drawCursorReadout (juce::Graphics&, FrameTexts&, const SpectrumPaintState&);
    static void drawHandles (juce::Graphics&, FrameTexts&, const SpectrumPaintState&);
    static void drawDebugInfo (juce::Graphics&, FrameTexts&, const SpectrumPaintState&);
    /** The crosshair at the mouse; its caller clips it to the plot. */
    static void drawCrosshair (juce::Graphics&, const SpectrumPaintState&);

    /** The plot's area, to which the curves are clipped. */
    static juce::Rectangle<int> plotClip (const SpectrumPaintState&);

    /** The curves of one series, with their legend rows (legendRow runs on across the
        series of one frame) and peak markers. */
    static void drawSeries (juce::Graphics&, FrameTexts&, const SpectrumPaintState&, const FreqResponseSeries&,
                            const SpectrumCurveBuilder::Options&, float hueOffset, float alphaFactor, int& legendRow);

    /** The cursor readout's text: frequency, note and cents, and the axes' values. */
    static juce::String cursorReadoutText (float frequency, float leftValue, float rightValue, bool withRightValue);

    /** The fill colours of A and B for a series. */
    static juce::Colour fillColourA (bool highlightEdges, bool translucent, float hueOffset, float alphaFactor);
    static juce::Colour fillColourB (bool highlightEdges, bool translucent, float hueOffset, float alphaFactor);
};
