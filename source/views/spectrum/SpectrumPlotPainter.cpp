/*
 * Paints the spectrum display from a SpectrumPaintState snapshot: the grid with level labels,
 * captions and frequency columns, then each series' curves with legend rows and peak markers, plus
 * the cursor readout, axis handles, debug figures and crosshair. Axis positions come out in
 * logical pixels and are multiplied by the render scale s, while text and marker sizes use zs,
 * which is zoom times scale. drawSeries advances a legend row counter that the caller owns, so
 * successive series stack their legend rows below one another. Text goes through FrameTexts rather
 * than straight to the Graphics.
 */
#include "SpectrumPlotPainter.h"
#include "AxisHandles.h"
#include "HammersteinIdentifier.h"
#include "NoteName.h"
#include "views/plot/PlotGrid.h"
#include "views/plot/PlotLegend.h"
#include "views/FrameTexts.h"
#include "controls/ColourPalette.h"
#include "engine/settings/ParameterValues.h"

#include <cmath>

namespace
{
    // No plot is taller than this many lines; a range from a foreign state that would
    // need more draws only these.
    constexpr int maxGridLines = 1000;

    // In logical units; drawSeries multiplies it by the zoom.
    constexpr float lineThickness = 1.25f;

    juce::Font labelFont (float zs)
    {
        return juce::Font (10.0f * zs);
    }

    juce::String integerText (float value)
    {
        // Non-finite values show as "-"; the clamp keeps the int64 conversion in range.
        return std::isfinite (value) ? juce::String ((juce::int64) juce::jlimit (-1.0e15f, 1.0e15f, value)) : juce::String ("-");
    }

    // The level grid's values in two passes from 0, upward to the end, then downward to
    // the start, each n within the axis's range; at most maxGridLines in all.
    template <typename Visit>
    void forEachLevel (const Axis& axis, int step, Visit visit)
    {
        // lo and hi only decide where each pass starts; the visits are still bounded by valueStart
        // and valueEnd in their stored order.
        const auto lo = std::min (axis.valueStart, axis.valueEnd);
        const auto hi = std::max (axis.valueStart, axis.valueEnd);
        const auto inRange = [&] (double n) { return n >= axis.valueStart && n <= axis.valueEnd; };
        int lines = 0;

        if (! std::isfinite (lo) || ! std::isfinite (hi))
            return;

        // Start each pass where the range begins, not at 0, so that a range far from 0
        // costs no empty steps.
        const auto firstUp = std::max (0.0, std::ceil ((double) lo / step) * step);

        // The upward pass may take up to maxGridLines steps; the downward pass continues the same
        // counter up to twice that.
        for (auto n = firstUp; n <= axis.valueEnd && lines < maxGridLines; n += step, ++lines)
            if (inRange (n))
                visit ((float) n);

        // For 100 to 200, firstDown is 0, which is below valueStart, so the downward pass ends at
        // once.
        const auto firstDown = std::min (0.0, std::floor ((double) hi / step) * step);

        for (auto n = firstDown; n >= axis.valueStart && lines < 2 * maxGridLines; n -= step, ++lines)
            if (inRange (n))
                visit ((float) n);
    }

    void drawLevelLabels (juce::Graphics& g, FrameTexts& texts, const SpectrumPaintState& st, const Axis& axis, bool leftSide, bool withLines)
    {
        const auto s = st.scale(), zs = st.zs();
        const auto h = (int) (20.0f * zs), w = (int) (25.0f * zs);
        // The level spacing depends on the axis, the label height and the scale.
        const auto step = PlotGrid::levelStep (axis, h, s);
        const auto left = st.axes.x.valueToPixel (20.0f) * s;
        const auto right = st.axes.x.valueToPixel (20000.0f) * s;
        // Left labels end 30 zs before the plot's 20 Hz edge; right labels start 5 zs after its 20
        // kHz edge.
        const auto labelX = leftSide ? PlotGrid::toPixel (left - 30.0f * zs)
                                     : PlotGrid::toPixel (right + 5.0f * zs);

        forEachLevel (axis, step, [&] (float n)
        {
            const auto y = PlotGrid::toPixel (axis.valueToPixel (n) * s);

            if (withLines)
            {
                g.setColour (juce::Colour (PlotGrid::gridLineColour));
                g.drawHorizontalLine (y, left, right);
            }

            // The label box is centred vertically on its grid line.
            texts.addSqueezedLine (g, integerText (n), labelFont (zs), juce::Colour (PlotGrid::gridLabelColour), { labelX, y - h / 2, w, h },
                                   leftSide ? juce::Justification::centredRight : juce::Justification::centredLeft);
        });
    }

    void drawCaption (juce::Graphics& g, FrameTexts& texts, const SpectrumPaintState& st, const juce::String& text, float leftEdge)
    {
        const auto s = st.scale(), zs = st.zs();
        const auto middle = ((float) st.axes.y1.pixelStart + (float) st.axes.y1.pixelEnd) * 0.5f * s;
        // A box 20 zs wide and 100 zs tall, centred on the plot's vertical middle.
        const juce::Rectangle<float> box (leftEdge, middle - 50.0f * zs, 20.0f * zs, 100.0f * zs);
        texts.addTurnedLine (g, text, juce::Font (12.0f * zs), juce::Colour (SpectrumPlotPainter::captionColour), box);
    }

    juce::Colour withAlphaByte (juce::Colour c, float alpha)
    {
        // Maps an alpha from 0 to 1 onto a byte with rounding and clamping; 0.35 becomes 89.
        return c.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f)));
    }

    juce::Colour halfAlpha (juce::Colour c)
    {
        // Halves the colour's current alpha byte; 200 becomes 100.
        return c.withAlpha ((juce::uint8) std::min (255, juce::roundToInt (c.getAlpha() * 0.5f)));
    }

    //==============================================================================
    PlotLegend::Row legendRowBox (const SpectrumPaintState& st, int row)
    {
        const auto s = st.scale();
        // Legend rows hang from the plot's top right corner: the 20 kHz column and the top of y1.
        return PlotLegend::row (st.axes.x.valueToPixel (20000.0f) * s, st.axes.y1.valueToPixel (st.axes.y1.valueEnd) * s, st.zs(), row);
    }

    void filledLegend (juce::Graphics& g, FrameTexts& texts, const SpectrumPaintState& st, int& row, const juce::String& text,
                       juce::Colour fill, bool highlightEdges)
    {
        const auto r = legendRowBox (st, row++);
        // The swatch is narrowed vertically by 2 zs on each side.
        const auto inset = (int) (2.0f * st.zs());
        const auto swatch = r.swatch.reduced (0, inset);
        g.setColour (fill);
        g.fillRect (swatch);

        if (highlightEdges)
        {
            // The edge keeps the fill's hue but is drawn fully opaque.
            g.setColour (fill.withAlpha (1.0f));
            g.drawRect (swatch, (int) (lineThickness * st.zs()));
        }

        PlotLegend::drawName (g, texts, r, text, fill, st.zs());
    }

    void lineLegend (juce::Graphics& g, FrameTexts& texts, const SpectrumPaintState& st, int& row, const juce::String& text, juce::Colour colour)
    {
        PlotLegend::drawLineRow (g, texts, legendRowBox (st, row++), text, colour, st.zs());
    }

    void strokeDashed (juce::Graphics& g, const juce::Path& path, float thickness)
    {
        // Dashes of 2 followed by gaps of 4.
        const float dashes[] = { 2.0f, 4.0f };
        juce::Path dashed;
        juce::PathStrokeType (thickness).createDashedStroke (dashed, path, dashes, 2);
        g.fillPath (dashed);
    }

    void drawMarkers (juce::Graphics& g, FrameTexts& texts, const SpectrumPaintState& st, const std::vector<PeakMarker>& peaks,
                      const Axis& axis, juce::Colour colour)
    {
        const auto s = st.scale(), zs = st.zs();
        // The triangle has sides of 5 zs; half its base and its height come from the 30-degree
        // angles of an equilateral triangle.
        const auto halfWidth = 5.0f * zs * 0.5f;                                 // sin 30 degrees
        const auto height = 5.0f * zs * std::sqrt (3.0f) * 0.5f;                 // cos 30 degrees
        g.setColour (colour);

        for (const auto& peak : peaks)
        {
            // Positions are rounded to a sixteenth of a physical pixel.
            const auto x = (float) PlotGrid::toPixel (st.axes.x.valueToPixel (peak.frequency) * s * 16.0f) / 16.0f;
            const auto y = (float) PlotGrid::toPixel (axis.valueToPixel (peak.level) * s * 16.0f) / 16.0f;
            const auto tipY = y - zs;
            juce::Path triangle;
            // The tip sits zs above the peak and the base lies above the tip, so the triangle
            // points down at the peak.
            triangle.addTriangle (x, tipY, x - halfWidth, tipY - height, x + halfWidth, tipY - height);
            g.fillPath (triangle);

            const auto box = [&] (float centreAbove)
            {
                return juce::Rectangle<float> (60.0f * zs, 10.0f * zs).withCentre ({ x, y - centreAbove }).toNearestInt().toFloat();
            };

            texts.addLine (g, juce::String ((double) peak.frequency, 1) + " Hz", labelFont (zs), colour, box (20.0f * zs), juce::Justification::centred);
            texts.addLine (g, juce::String ((double) peak.level, 1) + " dB", labelFont (zs), colour, box (12.0f * zs), juce::Justification::centred);
        }
    }

    // The name a curve's legend row shows; in the Hammerstein mode the level rows are
    // numbered by the row they take.
    juce::String curveName (SpectrumCurveBuilder::Curve curve, int analysisMode, bool showAsHHFR, int legendRow)
    {
        const auto frequencyResponse = analysisMode == analysisModeFrequencyResponse;

        switch (curve)
        {
            case SpectrumCurveBuilder::levelA:
            case SpectrumCurveBuilder::levelB:
                // The row shown is one more than the legend row index; row 0 reads HHFR(1) or
                // G(1).
                if (analysisMode == analysisModeHammerstein)
                    return juce::String (showAsHHFR ? "HHFR(" : "G(") + juce::String (legendRow + 1) + ")";

                return curve == SpectrumCurveBuilder::levelA ? "Processed" : "Bypassed";

            case SpectrumCurveBuilder::phaseA:           return "Processed phase";
            case SpectrumCurveBuilder::phaseB:           return "Bypassed phase";
            case SpectrumCurveBuilder::difference:       return frequencyResponse ? "Gain" : "Diff";
            case SpectrumCurveBuilder::phaseDifference:  return frequencyResponse ? "Phase" : "Phase diff";
            case SpectrumCurveBuilder::numCurves:        break;
        }

        return {};
    }

    // The value an axis handle shows: the end of the range it moves.
    juce::String handleText (int code, const AxisSet& axes)
    {
        // Codes of 10 and above belong to y2. A units digit of 1 shows the range start and any
        // other digit shows the end; code 12 shows y2's end.
        const auto& axis = code >= 10 ? axes.y2 : axes.y1;
        return integerText (code % 10 == 1 ? axis.valueStart : axis.valueEnd);
    }

    void drawReferenceCurve (juce::Graphics& g, const SpectrumPaintState& st, int row)
    {
        std::array<HammersteinIdentifier::Complex, HammersteinIdentifier::referenceModelPoints> response;
        // The model is sampled from 20 Hz to 20 kHz for this row at the snapshot's rate.
        HammersteinIdentifier::drawReferenceModel (20.0f, 20000.0f, (float) st.sampleRate, row, response);

        const auto s = st.scale();
        juce::Path path;

        for (int i = 0; i < HammersteinIdentifier::referenceModelPoints; ++i)
        {
            // Point i lies at 20 + i x 19980 / 499 Hz, so i = 499 lands at 20 kHz.
            const auto f = 20.0f + (float) i * 19980.0f / 499.0f;
            // std::norm is the squared magnitude, so this is the model's power gain in dB.
            const auto level = 10.0f * std::log10 (std::norm (response[(size_t) i]));
            const juce::Point<float> p ((float) PlotGrid::toPixel (st.axes.x.valueToPixel (f) * s * 16.0f) / 16.0f,
                                        (float) PlotGrid::toPixel (st.axes.y1.valueToPixel (level) * s * 16.0f) / 16.0f);

            if (i == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }

        // Each row's reference curve is turned a further 0.3 in hue.
        g.setColour (themeHighlightColour.withRotatedHue (0.3f * (float) row));
        strokeDashed (g, path, lineThickness * st.zoom);
    }
}

//==============================================================================
juce::Colour SpectrumPlotPainter::fillColourA (bool highlightEdges, bool translucent, float hueOffset, float alphaFactor)
{
    // Alpha is 0.35 for translucent fills with highlighted edges, 1.0 for opaque fills with
    // highlighted edges, and 0.7 without highlighted edges, each scaled by alphaFactor; the edge
    // setting also picks the base colour.
    const auto a = highlightEdges ? (translucent ? 0.35f : 1.0f) * alphaFactor : 0.7f * alphaFactor;
    return withAlphaByte ((highlightEdges ? themeHighlightColour : themeHighlightLightColour).withRotatedHue (hueOffset), a);
}

juce::Colour SpectrumPlotPainter::fillColourB (bool highlightEdges, bool translucent, float hueOffset, float alphaFactor)
{
    const auto a = highlightEdges ? (translucent ? 0.35f : 1.0f) * alphaFactor : 0.7f * alphaFactor;
    return withAlphaByte ((highlightEdges ? themeAccentColour : themeSteelBlueColour).withRotatedHue (hueOffset), a);
}

void SpectrumPlotPainter::drawGrid (juce::Graphics& g, FrameTexts& texts, const SpectrumPaintState& st)
{
    const auto s = st.scale(), zs = st.zs();
    const auto& axes = st.axes;
    const auto left = axes.x.valueToPixel (20.0f) * s;
    const auto right = axes.x.valueToPixel (20000.0f) * s;

    g.fillAll (juce::Colour (PlotGrid::plotBackgroundColour));

    // Only the left axis draws horizontal grid lines; the right axis adds labels alone.
    drawLevelLabels (g, texts, st, axes.y1, true, true);

    g.setColour (juce::Colour (PlotGrid::gridLineColour));

    // Border lines always mark both ends of y1, whether or not the grid step falls on them.
    for (const auto v : { axes.y1.valueStart, axes.y1.valueEnd })
        g.drawHorizontalLine (PlotGrid::toPixel (axes.y1.valueToPixel (v) * s), left, right);

    // The left caption's box starts 45 zs before the 20 Hz edge.
    drawCaption (g, texts, st, st.leftCaption, left - 35.0f * zs - 10.0f * zs);

    if (st.showRightAxis)
    {
        drawLevelLabels (g, texts, st, axes.y2, false, false);
        // The right caption's box starts 20 zs after the 20 kHz edge.
        drawCaption (g, texts, st, st.rightCaption, right + 30.0f * zs - 10.0f * zs);
    }

    const auto top = (float) PlotGrid::toPixel (axes.y1.valueToPixel (axes.y1.valueEnd) * s);
    const auto bottom = (float) PlotGrid::toPixel (axes.y1.valueToPixel (axes.y1.valueStart) * s);
    const auto boxWidth = (int) (40.0f * zs), boxHeight = (int) (20.0f * zs);
    const auto drawColumn = [&] (float v, const char* label)
    {
        const auto x = axes.x.valueToPixel (v) * s;
        g.setColour (juce::Colour (PlotGrid::gridLineColour));
        g.drawLine (x, top, x, bottom, 1.0f);

        // An entry with an empty label draws its line without a text box.
        if (*label != 0)
            texts.addSqueezedLine (g, label, labelFont (zs), juce::Colour (PlotGrid::gridLabelColour),
                                   { PlotGrid::toPixel (x - (float) (boxWidth / 2)), PlotGrid::toPixel (bottom + 5.0f * zs), boxWidth, boxHeight },
                                   juce::Justification::centred);
    };

    if (axes.x.logScale)
        for (size_t i = 0; i < PlotGrid::frequencyGridLog.size(); ++i)
            drawColumn (PlotGrid::frequencyGridLog[i], PlotGrid::frequencyGridLogLabels[i]);
    else
        for (size_t i = 0; i < PlotGrid::frequencyGridLinear.size(); ++i)
            drawColumn (PlotGrid::frequencyGridLinear[i], PlotGrid::frequencyGridLinearLabels[i]);
}

juce::String SpectrumPlotPainter::cursorReadoutText (float f, float leftValue, float rightValue, bool withRightValue)
{
    // The MIDI note as a real number: log2 of the frequency of note 0 is log2(440) - 5.75.
    const auto m = (std::log2 (f) - (std::log2 (440.0f) - 0.75f - 5.0f)) / (1.0f / 12.0f);
    // A zero or negative frequency makes m non-finite; the readout then shows note -1 with 0
    // cents. The clamp keeps lround in range.
    const auto n = std::isfinite (m) ? (int) std::lround (juce::jlimit (-1.0e6f, 1.0e6f, m)) : -1;
    // For example, 445 Hz gives m of about 69.196, so note 69 with +19.6 cents.
    auto cents = std::isfinite (m) ? (m - (float) n) * 100.0f : 0.0f;

    // A rounding error below the shown decimal is no deviation.
    if (std::abs (cents) < 0.05f)
        cents = 0.0f;

    // Formatted from doubles: JUCE prints a float with its few significant digits only.
    const auto centsText = (cents > 0.0f ? "+" : "") + juce::String ((double) cents, 1);

    // Fixed field widths keep the readout aligned in the monospaced font as the values change.
    auto line = juce::String ((double) f, 2).paddedLeft (' ', 8) + " Hz, "
              + getNoteName (n).paddedRight (' ', 4) + "("
              + centsText.paddedLeft (' ', 5) + " cent), Y1="
              + juce::String ((double) leftValue, 1).paddedLeft (' ', 6);

    if (withRightValue)
        line << ", Y2=" << juce::String ((double) rightValue, 1).paddedLeft (' ', 6);

    return line;
}

void SpectrumPlotPainter::drawCursorReadout (juce::Graphics& g, FrameTexts& texts, const SpectrumPaintState& st)
{
    const auto z = st.zoom, zs = st.zs();
    const auto text = cursorReadoutText (st.axes.x.pixelToValue (st.mousePosition.x),
                                         st.axes.y1.pixelToValue (st.mousePosition.y),
                                         st.axes.y2.pixelToValue (st.mousePosition.y),
                                         st.showRightAxis);

    texts.addLine (g, text, juce::Font (juce::Font::getDefaultMonospacedFontName(), "Regular", 12.0f * zs), juce::Colour (captionColour),
                   juce::Rectangle<int> ((int) (5.0f * z), (int) z, (int) (450.0f * zs), (int) (20.0f * zs)).toFloat(),
                   juce::Justification::centredLeft);
}

void SpectrumPlotPainter::drawHandles (juce::Graphics& g, FrameTexts& texts, const SpectrumPaintState& st)
{
    // A value of -1 means no handle. Whichever of the dragged and the hovered handle has the
    // larger code is shown.
    const auto v = std::max (st.dragHandle, st.hoverHandle);

    // Handles of the right axis are not drawn while that axis is hidden.
    if (v < 0 || (v >= 10 && ! st.showRightAxis))
        return;

    // Restores the Graphics state when the method returns.
    juce::Graphics::ScopedSaveState saved (g);
    const auto zs = st.zs();
    const auto right = v >= 10;
    const auto base = right ? 10 : 0;
    // A units digit of 4 shows both handles 1 and 2 of the same axis at once.
    const std::vector<int> shown = v % 10 == 4 ? std::vector<int> { base + 1, base + 2 } : std::vector<int> { v };

    for (const auto code : shown)
    {
        const auto rect = AxisHandles::handleRect (code, st.axes, st.zoom);
        g.setColour (juce::Colour (handleColour));
        // The background is widened by one pixel on each side of the handle's rectangle.
        g.fillRoundedRectangle (rect.withX (rect.getX() - 1.0f).withWidth (rect.getWidth() + 2.0f), 2.0f);
        texts.addLine (g, handleText (code, st.axes), juce::Font (10.0f * zs), juce::Colours::white, rect,
                       right ? juce::Justification::centredLeft : juce::Justification::centredRight);
    }
}

void SpectrumPlotPainter::drawDebugInfo (juce::Graphics& g, FrameTexts& texts, const SpectrumPaintState& st)
{
    const auto z = st.zoom, zs = st.zs();
    texts.addLine (g, juce::String ((double) st.fps, 1) + " fps, q = " + juce::String (st.queuedFrames), juce::Font (12.0f * zs),
                   juce::Colour (captionColour),
                   juce::Rectangle<int> ((int) (150.0f * zs + 5.0f * z), (int) z, (int) (200.0f * z), (int) (20.0f * z)).toFloat(),
                   juce::Justification::topLeft);
}

void SpectrumPlotPainter::drawCrosshair (juce::Graphics& g, const SpectrumPaintState& st)
{
    const auto s = st.scale();
    const auto& axes = st.axes;
    g.setColour (juce::Colour (crosshairColour));
    // Both lines span the whole plot through the mouse position, converted to physical pixels.
    g.drawLine (st.mousePosition.x * s, (float) axes.y1.pixelStart * s, st.mousePosition.x * s, (float) axes.y1.pixelEnd * s, 1.0f);
    g.drawLine ((float) axes.x.pixelStart * s, st.mousePosition.y * s, (float) axes.x.pixelEnd * s, st.mousePosition.y * s, 1.0f);
}

juce::Rectangle<int> SpectrumPlotPainter::plotClip (const SpectrumPaintState& st)
{
    // Scaled first, then truncated, so that the clip meets the border lines drawn at
    // int (y x s) whatever fraction the axis leaves.
    const auto s = st.scale();
    const auto& axes = st.axes;
    const auto left = axes.x.valueToPixel (20.0f), right = axes.x.valueToPixel (20000.0f);
    const auto top = axes.y1.valueToPixel (axes.y1.valueEnd), bottom = axes.y1.valueToPixel (axes.y1.valueStart);
    // When the axis range is reversed, the width and height are clamped to 0.
    return { PlotGrid::toPixel (left * s), PlotGrid::toPixel (top * s),
             std::max (0, PlotGrid::toPixel ((right - left) * s)), std::max (0, PlotGrid::toPixel ((bottom - top) * s)) };
}

void SpectrumPlotPainter::drawSeries (juce::Graphics& g, FrameTexts& texts, const SpectrumPaintState& st, const FreqResponseSeries& series,
                                      const SpectrumCurveBuilder::Options& o, float hue, float alphaFactor, int& legendRow)
{
    const auto z = st.zoom;
    const auto thickness = lineThickness * z;
    const auto edges = st.highlightEdges;
    const auto fillA = fillColourA (edges, st.translucent, hue, alphaFactor);
    const auto fillB = fillColourB (edges, st.translucent, hue, alphaFactor);
    const auto phaseColourA = themeHighlightBrightColour.withRotatedHue (hue);
    const auto phaseColourB = themeAccentBrightColour.withRotatedHue (hue);
    const auto diffColour = juce::Colour (differenceColour).withRotatedHue (hue);
    const auto phaseDiffColour = juce::Colour (phaseDifferenceColour).withRotatedHue (hue);
    const auto hammerstein = st.analysisMode == analysisModeHammerstein;
    // legendRow is captured by reference, so a name shows the row that is current when it is
    // drawn.
    const auto text = [&] (SpectrumCurveBuilder::Curve curve) { return curveName (curve, st.analysisMode, st.showAsHHFR, legendRow); };

    // With debug info in the Hammerstein mode, the first three legend rows each get their dashed
    // reference model.
    if (hammerstein && st.showDebugInfo && legendRow < 3)
        drawReferenceCurve (g, st, legendRow);

    struct Signal
    {
        bool shown, phaseShown;
        const juce::Path *level, *phase;
        juce::Colour fill, outline, phaseColour;
        SpectrumCurveBuilder::Curve levelCurve, phaseCurve;
    };

    const Signal signals[] = {
        { o.showA, o.showAPhase, &series.levelPathA, &series.phasePathA, fillA, themeHighlightColour.withRotatedHue (hue),
          phaseColourA, SpectrumCurveBuilder::levelA, SpectrumCurveBuilder::phaseA },
        { o.showB, o.showBPhase, &series.levelPathB, &series.phasePathB, fillB, themeAccentColour.withRotatedHue (hue),
          phaseColourB, SpectrumCurveBuilder::levelB, SpectrumCurveBuilder::phaseB }
    };

    for (const auto& signal : signals)
    {
        // A level with nothing to draw yet (no frame since a reset) keeps its legend row,
        // except in the Hammerstein mode, where rows number the harmonics drawn.
        if (signal.shown && (! hammerstein || ! signal.level->isEmpty()))
        {
            if (hammerstein)
            {
                // Harmonics are outlines, with no area under them.
                lineLegend (g, texts, st, legendRow, text (signal.levelCurve), signal.fill);
                g.setColour (signal.outline);
                g.strokePath (*signal.level, juce::PathStrokeType (thickness));
            }
            else
            {
                g.setColour (signal.fill);
                g.fillPath (*signal.level);
                filledLegend (g, texts, st, legendRow, text (signal.levelCurve), signal.fill, edges);

                // Without highlighted edges, the area gets an outline at half its fill's alpha.
                if (! edges)
                {
                    g.setColour (halfAlpha (signal.fill));
                    g.strokePath (*signal.level, juce::PathStrokeType (thickness));
                }
            }
        }

        if (signal.phaseShown)
        {
            g.setColour (signal.phaseColour);
            strokeDashed (g, *signal.phase, thickness);
            lineLegend (g, texts, st, legendRow, text (signal.phaseCurve), signal.phaseColour);
        }
    }

    // Outlines are stroked only after both areas are filled, so neither signal's fill covers the
    // other's edge.
    if (edges && ! hammerstein)
    {
        for (const auto& signal : signals)
        {
            if (signal.shown)
            {
                g.setColour (signal.outline);
                g.strokePath (*signal.level, juce::PathStrokeType (thickness));
            }
        }
    }

    if (o.showDiff)
    {
        g.setColour (diffColour);
        g.strokePath (series.diffPath, juce::PathStrokeType (thickness));
        lineLegend (g, texts, st, legendRow, text (SpectrumCurveBuilder::difference), diffColour);
    }

    if (o.showPhaseDiff)
    {
        g.setColour (phaseDiffColour);
        g.strokePath (series.phaseDiffPath, juce::PathStrokeType (thickness));
        lineLegend (g, texts, st, legendRow, text (SpectrumCurveBuilder::phaseDifference), phaseDiffColour);
    }

    // Markers for A and B use the phase colours. Difference markers follow the axis the difference
    // curve was plotted on, so they sit on that curve.
    if (o.showPeak)
    {
        if (o.showA)
            drawMarkers (g, texts, st, series.peaks[0], st.axes.y1, phaseColourA);

        if (o.showB)
            drawMarkers (g, texts, st, series.peaks[1], st.axes.y1, phaseColourB);

        if (o.showDiff)
            drawMarkers (g, texts, st, series.peaks[2], o.diffOnLeftAxis ? st.axes.y1 : st.axes.y2, diffColour);
    }
}
