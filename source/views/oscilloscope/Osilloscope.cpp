/*
 * Shows the scope. The engine records on a worker thread that polls the FIFO every 5 ms, and the
 * OpenGL render thread draws each frame through drawFrame; paint draws the same frame with the
 * last rendering scale. resized computes the layout on the message thread under layoutLock, and
 * each frame works on a copy. Trace paths and IO dots are kept between frames and rebuilt only
 * when the engine flags new samples or the axes and settings differ from those they were built
 * for. The builders read the engine under sweepLock, so a sweep end cannot swap the front set
 * mid-read.
 */
#include "Osilloscope.h"

#include "views/plot/PlotGrid.h"
#include "SampleExtremes.h"
#include "ScopeTimeGrid.h"
#include "controls/ColourPalette.h"
#include "controls/ZoomLookup.h"
#include "engine/VarnicAudioProcessor.h"
#include "platform/WallClock.h"
#include "views/FrameTexts.h"
#include "views/OpenGLFrame.h"
#include "views/plot/PlotLegend.h"

#include <algorithm>
#include <cmath>

namespace
{
    const juce::Colour differenceColour { 0xffee82ee };   // violet
    const juce::Colour thresholdMarkerColour { 0xffd3d3d3 };   // lightgrey

    // How long the marker stays after showThresholdMarker, measured with the clock.
    constexpr juce::int64 thresholdMarkerDurationMs = 3000;

    // Pixel heights beyond this are far outside any plot; keeping them there keeps the
    // rasteriser's fixed-point arithmetic in range for stored gains of any size.
    constexpr float pixelLimit = 100000.0f;

    float limitPixel (float y) noexcept
    {
        return juce::jlimit (-pixelLimit, pixelLimit, y);
    }

    // Orders two pixel heights into a column whichever way the axis runs, so heights 120 and 80
    // give lo 80 and hi 120. A non-finite end gives the default empty column, which the builder
    // skips.
    EnvelopePathBuilder::Column columnBetween (float a, float b) noexcept
    {
        if (! std::isfinite (a) || ! std::isfinite (b))
            return {};

        return { limitPixel (std::min (a, b)), limitPixel (std::max (a, b)) };
    }
}

// Covers everything the built paths depend on, so any difference forces a rebuild; the rate is
// compared exactly.
bool Osilloscope::TraceSource::sameAs (const TraceSource& other) const noexcept
{
    return axes.sameScale (other.axes) && std::equal (shown, shown + 3, other.shown) && std::equal (gains, gains + 2, other.gains)
        && std::equal (offsets, offsets + 2, other.offsets) && rate == other.rate && perColumn == other.perColumn
        && envelopes == other.envelopes;
}

//==============================================================================
Osilloscope::Osilloscope (VarnicAudioProcessor& processorToUse, SpeAnaOscilloParameter* parametersToUse,
                          AudioFifoBuffer* scopeFifo)
    : engine (processorToUse.settings, *scopeFifo),
      sampleRate (engine.sampleRate),
      samplesPerColumn (engine.samplesPerColumn),
      clock ([] { return WallClock::millisecondsSinceEpoch(); }),
      processor (processorToUse),
      parameters (*parametersToUse),
      fifo (*scopeFifo)
{
    // The engine reads the processor's settings; they must be the record handed in.
    jassert (parametersToUse == &processorToUse.settings.speAnaOscilloParameter);

    // Only a starting value: drawTraces sets the x range again every frame.
    layout.traceAxes.x.valueEnd = (float) currentModeParameters().scopeShowRangeSec.get();
    // visibilityChanged reports only later changes, so the starting state is set here.
    engine.viewVisible = isVisible();

    setOpaque (false);
    glContext.setRenderer (this);
    // With component painting off, frames come from renderOpenGL, repainted continuously.
    glContext.setComponentPaintingEnabled (false);
    glContext.setContinuousRepainting (true);
    glContext.attachTo (*this);

    // Started last, once the engine and everything processFifo touches exists.
    worker.start (RunnerOnThread::makePollingJob ([this] { processFifo(); }));
}

Osilloscope::~Osilloscope()
{
    // The worker writes into the engine and the render thread reads it: both stop
    // before any member goes.
    worker.stop();
    // Stops the render thread, which reads the engine and the layout.
    glContext.detach();
}

//==============================================================================
int Osilloscope::samplesPerColumnFor (double rate) noexcept
{
    return OsilloscopeEngine::samplesPerColumnFor (rate);
}

void Osilloscope::processFifo()
{
    engine.processFifo();
}

void Osilloscope::showThresholdMarker (float value)
{
    thresholdMarkerValue = value;
    // drawTraces shows the marker while less than thresholdMarkerDurationMs has passed since this
    // time.
    thresholdMarkerTimeMs = clock();
}

const ModeDependentParameter& Osilloscope::currentModeParameters() const noexcept
{
    return processor.settings.currentModeParameters();
}

//==============================================================================
void Osilloscope::visibilityChanged()
{
    engine.viewVisible = isVisible();
}

void Osilloscope::parentHierarchyChanged()
{
    // A new parent can bring a different zoom, so the layout is computed again.
    resized();
}

void Osilloscope::resized()
{
    // A zoom change lays the whole editor out again, so the layout is where the zoom
    // is read; paint on the render thread takes it with the rest of the layout.
    const auto z = ZoomLookup::getZoom (*this);
    const auto w = getWidth();
    const auto h = getHeight();
    // The margin around each plot: 20 pixels at zoom 1, 30 at zoom 1.5.
    const auto g = (int) (20.0f * z);

    // With the IO view shown, the traces take the left half of the width and the IO view the
    // right.
    const auto f = currentModeParameters().showIOview ? 0.5f : 1.0f;
    const auto c = std::min (w, (int) (f * (float) w));
    // Each margin is capped by the space left, so a small component gives plots of zero size
    // rather than inverted ones. With a height of 30, top and bottom both become 20.
    const auto top = std::min (h, g);
    const auto bottom = h - std::min (h - top, g);

    // Only the stores are locked; the values are worked out before.
    const std::lock_guard lock (layoutLock);

    layout.width = w;
    layout.height = h;
    layout.zoom = z;

    layout.traceAxes.x.pixelStart = std::min (c, g);
    // At width 400 with the IO view, c is 200, so the trace plot spans 20 to 180 and the IO plot
    // 200 to 380.
    layout.traceAxes.x.pixelEnd = c - std::min (c - std::min (c, g), g);
    layout.ioAxes.x.pixelStart = c;
    layout.ioAxes.x.pixelEnd = w - std::min (w - c, g);

    for (auto* axis : { &layout.traceAxes.y1, &layout.traceAxes.y2, &layout.ioAxes.y1, &layout.ioAxes.y2 })
    {
        // Values grow upward: each level axis ends at the top margin and starts at the bottom.
        axis->pixelEnd = top;
        axis->pixelStart = bottom;
    }
}

Osilloscope::Layout Osilloscope::copyLayout()
{
    const std::lock_guard lock (layoutLock);
    // Returns a copy, so the render thread draws from one consistent layout even while resized
    // runs.
    return layout;
}

//==============================================================================
void Osilloscope::newOpenGLContextCreated()
{
}

void Osilloscope::openGLContextClosing()
{
}

void Osilloscope::renderOpenGL()
{
    OpenGLFrame frame (glContext);
    const auto size = copyLayout();

    // Drawn only when the frame provides a graphics context.
    if (auto* g = frame.begin ({ size.width, size.height }))
    {
        // Kept for paint, which has no rendering scale of its own.
        renderScale = frame.getRenderingScale();
        drawFrame (*g, renderScale, renderTexts);
        // The texts gathered while drawing are drawn after the frame.
        renderTexts.drawOutlines (*g);
    }
}

void Osilloscope::paint (juce::Graphics& g)
{
    paintFrame (g, renderScale);
}

void Osilloscope::paintFrame (juce::Graphics& g, float s)
{
    FrameTexts texts;
    drawFrame (g, s, texts);
    texts.drawGlyphs (g);
}

void Osilloscope::drawFrame (juce::Graphics& g, float s, FrameTexts& texts)
{
    // Counted on every frame, rendered or painted, for the rate shown in the debug overlay.
    frameCounter.addFrame();
    g.fillAll (juce::Colours::black);

    if (processor.showDebugInfo)
        drawDebugOverlay (g, texts);

    // The rendering scale goes into this frame's copy only, never into the shared layout.
    auto axes = copyLayout();
    const auto z = axes.zoom;
    axes.traceAxes.renderScale = s;
    axes.ioAxes.renderScale = s;

    {
        const juce::Graphics::ScopedSaveState saved (g);
        drawTraces (g, texts, axes.traceAxes, z);
    }

    // Each part clips to its plot; the texts drawn after them clip only to their own.
    if (currentModeParameters().showIOview)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        drawIOView (g, texts, axes.ioAxes, z);
    }
}

void Osilloscope::drawDebugOverlay (juce::Graphics& g, FrameTexts& texts)
{
    // q is the FIFO's ready count.
    texts.addLine (g, juce::String (frameCounter.fps.get(), 1) + " fps, q = " + juce::String (fifo.getNumReady()), juce::Font (20.0f),
                   juce::Colour (PlotGrid::gridLabelColour), { 0.0f, 0.0f, 200.0f, 60.0f }, juce::Justification::topLeft);
}

//==============================================================================
void Osilloscope::drawTraces (juce::Graphics& g, FrameTexts& texts, AxisSet& axes, float z)
{
    const auto& m = currentModeParameters();

    // A range from a foreign state is drawn as the engine records it; one that is not
    // a number is not drawn at all.
    const auto storedRange = m.scopeShowRangeSec.get();

    if (! std::isfinite (storedRange))
        return;

    // Ranges outside the limits are clamped as the engine clamps them, so the axis matches the
    // recorded sweep.
    const auto range = (float) juce::jlimit (OsilloscopeEngine::minShowRangeSec, OsilloscopeEngine::maxShowRangeSec, storedRange);
    axes.x.valueStart = 0.0f;
    axes.x.valueEnd = range;

    const TracePlot plot { axes, range, z, { m.showA, m.showB, m.showDiff }, { m.scopeYexg1, m.scopeYexg2 }, { m.scopeYoffset1, m.scopeYoffset2 } };

    drawTimeGrid (g, texts, plot);
    // Curves are clipped to the plot: level 1 at its top, -1 at its bottom, time 0 to the range
    // across.
    g.reduceClipRegion ((int) plot.x (0.0f), (int) plot.y (1.0f), (int) (plot.x (plot.range) - plot.x (0.0f)),
                        (int) (plot.y (-1.0f) - plot.y (1.0f)));

    // Compared below with the source the paths were built for. The engine flag is exchanged first,
    // so every frame that reads it also clears it, and new samples cause a single rebuild.
    const TraceSource source { axes, { plot.shown[0], plot.shown[1], plot.shown[2] }, { plot.gains[0], plot.gains[1] },
                               { plot.offsets[0], plot.offsets[1] }, sampleRate.get(), samplesPerColumn.get(), m.scopeLongTermMode };

    // New samples, or a layout, scale or setting the built curves were not built for.
    if (engine.shownSetChanged.exchange (false) || ! builtTraces.has_value() || ! source.sameAs (*builtTraces))
    {
        buildTraces (plot, source);
        builtTraces = source;
        // Counts rebuilds, as distinct from frames.
        traceBuilds = traceBuilds.get() + 1;
    }

    drawCurves (g, texts, plot, parameters.translucent ? 0.7f : 1.0f);

    // The trigger watches the bypassed signal, so the marker takes its scale.
    if (clock() - thresholdMarkerTimeMs.get() < thresholdMarkerDurationMs)
    {
        // The marker level takes the bypassed curve's gain and offset, so it lines up with that
        // curve.
        const auto markerY = plot.y (thresholdMarkerValue * m.scopeYexg2 + m.scopeYoffset2);

        if (std::isfinite (markerY))
        {
            g.setColour (thresholdMarkerColour);
            // limitPixel keeps a huge gain from placing the line beyond the rasteriser's range.
            g.drawLine (plot.x (-1.0f), limitPixel (markerY), plot.x (1.0f), limitPixel (markerY), 2.0f);
        }
    }
}

void Osilloscope::drawTimeGrid (juce::Graphics& g, FrameTexts& texts, const TracePlot& plot)
{
    const ScopeTimeGrid grid (plot.range);
    const auto zs = plot.z * plot.axes.renderScale;
    const auto bottom = plot.y (-1.0f);

    g.setColour (juce::Colour (PlotGrid::gridLineColour));
    g.drawRect (juce::Rectangle<float>::leftTopRightBottom (plot.x (0.0f), plot.y (1.0f), plot.x (plot.range), bottom), 1.0f);

    // Labels in the bottom margin, never closer than 40 zoomed pixels.
    auto lastLabelX = -10000.0f;

    // Every grid line is drawn. A label is skipped when it would fall within 40 zoomed pixels of
    // the last one, that is 80 surface pixels at zoom 1 and a rendering scale of 2.
    for (int k = 0, numLines = grid.getNumLines(); k < numLines; ++k)
    {
        const auto lineX = plot.x (grid.getLineTime (k));
        g.setColour (juce::Colour (PlotGrid::gridLineColour));
        g.drawLine (lineX, plot.y (1.0f), lineX, bottom, 1.0f);

        if (lineX - lastLabelX > 40.0f * zs)
        {
            texts.addLine (g, grid.getLabel (k), juce::Font (10.0f * zs), juce::Colour (PlotGrid::gridLabelColour),
                           juce::Rectangle<float> (50.0f * zs, 20.0f * zs).withCentre ({ lineX, bottom + 10.0f * zs }),
                           juce::Justification::centred);
            lastLabelX = lineX;
        }
    }

    g.setColour (juce::Colour (PlotGrid::gridLineColour));

    // Seven level lines from -0.75 to 0.75 in steps of 0.25; the frame drawn above covers -1 and
    // 1.
    for (int i = -3; i <= 3; ++i)
        g.drawLine (plot.x (0.0f), plot.y ((float) i * 0.25f), plot.x (plot.range), plot.y ((float) i * 0.25f), 1.0f);
}

void Osilloscope::buildTraces (const TracePlot& plot, const TraceSource& source)
{
    // Cleared first, so a build that draws nothing leaves no stale curves.
    for (auto& curve : curves)
    {
        curve.line.clear();
        curve.band.clear();
        curve.builder.reset();
    }

    const auto rate = source.rate;
    const auto plotWidth = (int) std::ceil (plot.x (plot.range) - plot.x (0.0f));

    // Nothing is drawn for a rate the sweep could not be timed by, nor into no width.
    if (rate > 0.0 && rate <= OsilloscopeEngine::maxSampleRate && plotWidth > 0)
    {
        // Samples in the shown range, capped at the trace length: 0.05 s at 48000 Hz gives 2400.
        const auto length = (int) juce::jlimit (0.0, (double) OsilloscopeEngine::traceLength, std::round ((double) plot.range * rate));

        // In long-term mode the columns are read instead. 2400 samples in columns of 100 give 24,
        // capped at columnCount, and a column length below 1 draws nothing.
        if (! source.envelopes)
            buildWaveforms (plot, rate, length, plotWidth);
        else if (const auto perColumn = source.perColumn; perColumn >= 1)
            buildEnvelopes (plot, rate, std::min (length / perColumn, OsilloscopeEngine::columnCount), perColumn);
    }
}

void Osilloscope::buildWaveforms (const TracePlot& plot, double rate, int length, int plotWidth)
{
    // Samples per pixel column, rounded up: 0.05 s over 500 pixels at 48000 Hz gives 4.8, so 5.
    const auto perPixel = (int) juce::jlimit (1.0, (double) OsilloscopeEngine::traceLength, std::ceil ((double) plot.range / plotWidth * rate));
    // Min/max records replace single points when the first term exceeds 1 and a pixel holds at
    // least two samples; the example above gives 2 and 5, so it aggregates.
    const auto aggregate = (float) ((double) plot.range * 20000.0 / plotWidth) > 1.0f && perPixel >= 2;

    // The level axis is linear: one multiply-add per sample instead of a mapping call.
    const auto zeroY = plot.y (0.0f);
    const auto unitY = plot.y (1.0f) - zeroY;
    const auto heightsOf = [&] (float processed, float bypassed, float* heights)
    {
        heights[0] = zeroY + unitY * (plot.gains[0] * processed + plot.offsets[0]);
        heights[1] = zeroY + unitY * (plot.gains[1] * bypassed + plot.offsets[1]);
        // The difference takes neither gain nor offset.
        heights[2] = zeroY + unitY * (processed - bypassed);
    };

    if (! aggregate)
    {
        // The lock keeps endSweep from swapping the front set while its traces are read.
        const std::lock_guard lock (engine.sweepLock);
        const auto front = engine.getFrontSet();
        const auto* processed = engine.getTrace (front, OsilloscopeEngine::processedSignal);
        const auto* bypassed = engine.getTrace (front, OsilloscopeEngine::bypassedSignal);
        // started[c] tells whether curve c has an open subpath; a NaN closes it, and the next
        // number starts a new one.
        bool started[3] = {};

        for (int j = 0; j < length; ++j)
        {
            float heights[3];
            heightsOf (processed[j], bypassed[j], heights);
            const auto pointX = plot.x ((float) (j / rate));

            for (int c = 0; c < 3; ++c)
            {
                if (! plot.shown[c])
                    continue;

                // A sample that is not a number breaks the line.
                if (std::isnan (heights[c]))
                    started[c] = false;
                else if (std::exchange (started[c], true))
                    curves[c].line.lineTo (pointX, limitPixel (heights[c]));
                else
                    curves[c].line.startNewSubPath (pointX, limitPixel (heights[c]));
            }
        }

        return;
    }

    // One min/max record of values per pixel column, mapped to pixels afterwards: the
    // mapping is monotonic, so the extremes of the values are those of the heights.
    {
        const std::lock_guard lock (engine.sweepLock);
        // Records for all three curves are read under the lock; mapping them to pixels happens
        // after release.
        engine.readRunExtremes (engine.getFrontSet(), length, perPixel, columnRecords);
    }

    // The first list's size is used for all three curves.
    const auto numRecords = (int) columnRecords[0].size();

    for (int c = 0; c < 3; ++c)
    {
        if (! plot.shown[c])
            continue;

        // As in the point path, the difference has gain 1 and offset 0.
        const auto gain = c < 2 ? plot.gains[c] : 1.0f;
        const auto offset = c < 2 ? plot.offsets[c] : 0.0f;

        for (int k = 0; k < numRecords; ++k)
        {
            const auto& range = columnRecords[c][(size_t) k];
            // Record k starts k × perPixel samples into the sweep and is placed at that time in
            // seconds.
            curves[c].builder.addColumn (plot.x ((float) ((double) k * perPixel / rate)),
                                         range.isEmpty() ? EnvelopePathBuilder::Column {}
                                                         : columnBetween (zeroY + unitY * (gain * range.lo + offset),
                                                                          zeroY + unitY * (gain * range.hi + offset)));
        }

        curves[c].builder.finish();
    }
}

void Osilloscope::buildEnvelopes (const TracePlot& plot, double rate, int numColumns, int perColumn)
{
    {
        const std::lock_guard lock (engine.sweepLock);
        const auto front = engine.getFrontSet();

        for (int i = 0; i < numColumns; ++i)
        {
            const auto columnX = plot.x ((float) ((double) i * perColumn / rate));
            const ScopeColumn columns[2] = { engine.getColumn (front, OsilloscopeEngine::processedSignal, i),
                                             engine.getColumn (front, OsilloscopeEngine::bypassedSignal, i) };

            for (int k = 0; k < 2; ++k)
            {
                if (! plot.shown[k])
                    continue;

                const auto& column = columns[k];
                // A column whose max is below its min holds no samples and is skipped, so the
                // curve bridges it.
                curves[k].builder.addColumn (columnX, column.max >= column.min
                                                          ? columnBetween (plot.y (plot.gains[k] * column.max + plot.offsets[k]),
                                                                           plot.y (plot.gains[k] * column.min + plot.offsets[k]))
                                                          : EnvelopePathBuilder::Column {});
            }

            if (plot.shown[2])
            {
                // As stored: two empty columns give a difference of 0.
                const auto d1 = columns[0].max - columns[1].max;
                const auto d2 = columns[0].min - columns[1].min;
                // The difference column spans the larger and smaller of the two differences,
                // whichever order they come in.
                curves[2].builder.addColumn (columnX, columnBetween (plot.y (std::max (d1, d2)), plot.y (std::min (d1, d2))));
            }
        }
    }

    // Finished outside the lock, since the builders hold their own points.
    for (int c = 0; c < 3; ++c)
        curves[c].builder.finish();
}

void Osilloscope::drawCurves (juce::Graphics& g, FrameTexts& texts, const TracePlot& plot, float alpha)
{
    const juce::Colour colours[3] = { themeHighlightColour, themeAccentColour, differenceColour };
    const char* legends[3] = { "Processed", "Bypassed", "Diff" };

    const auto zs = plot.z * plot.axes.renderScale;
    auto legendsDrawn = 0;

    for (int c = 0; c < 3; ++c)
    {
        if (! plot.shown[c])
            continue;

        // Line widths in surface pixels: thin at any rendering scale.
        g.setColour (colours[c].withAlpha (alpha));
        g.strokePath (curves[c].line, juce::PathStrokeType (1.25f * plot.z, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

        // A band is filled only when one exists and part of the plot is left to draw into.
        if (! g.isClipEmpty() && ! curves[c].band.isEmpty())
            g.fillPath (curves[c].band);

        // Legend entries stack down from the plot's top-right corner, always opaque.
        PlotLegend::drawLineRow (g, texts, PlotLegend::row (plot.x (plot.range), plot.y (1.0f), zs, legendsDrawn++), legends[c], colours[c], zs);
    }
}

void Osilloscope::drawIOView (juce::Graphics& g, FrameTexts& texts, AxisSet& axes, float z)
{
    const auto s = axes.renderScale;
    const auto x = [&] (float v) { return axes.x.valueToPixel (v) * s; };
    const auto y1 = [&] (float v) { return axes.y1.valueToPixel (v) * s; };

    g.setColour (juce::Colour (PlotGrid::gridLineColour));

    // Nine lines each way, from -1 to 1 in steps of 0.25, forming a square grid.
    for (int i = -4; i <= 4; ++i)
    {
        const auto v = (float) i * 0.25f;
        g.drawLine (x (-1.0f), y1 (v), x (1.0f), y1 (v), 1.0f);
        g.drawLine (x (v), y1 (-1.0f), x (v), y1 (1.0f), 1.0f);
    }

    const auto font = juce::Font (12.0f * z * s);
    const juce::Colour labelColour (PlotGrid::gridLabelColour);
    texts.addLine (g, "Bypassed(Input)", font, labelColour,
                   juce::Rectangle<float> (x (0.0f) - 50.0f * z * s, y1 (-1.0f), 100.0f * z * s, 20.0f * z * s), juce::Justification::centred);
    texts.addTurnedLine (g, "Processed(Output)", font, labelColour, { x (1.0f), y1 (0.0f) - 50.0f * z * s, 20.0f * z * s, 100.0f * z * s });

    // The plot square spans -1 to 1 on both axes; the labels above were drawn before this clip.
    const juce::Rectangle<int> plot ((int) x (-1.0f), (int) y1 (1.0f), (int) (x (1.0f) - x (-1.0f)), (int) (y1 (-1.0f) - y1 (1.0f)));
    g.reduceClipRegion (plot);

    const auto scale = currentModeParameters().ioViewScale.get();

    // A non-finite scale leaves only the grid and labels.
    if (! std::isfinite (scale))
        return;

    // New samples in the ring, or a layout, scale or setting the dots were not built for.
    if (engine.ioRingChanged.exchange (false) || ! builtIODotsAxes.has_value() || ! axes.sameScale (*builtIODotsAxes)
        || scale != builtIODotsScale)
    {
        // Dots wholly outside the plot are clipped anyway; skipping them keeps far-off
        // coordinates out of the rasteriser.
        buildIODots (axes, scale, plot.toFloat().expanded (2.0f));
        builtIODotsAxes = axes;
        builtIODotsScale = scale;
        ioViewBuilds = ioViewBuilds.get() + 1;
    }

    g.setColour (juce::Colours::white);

    for (const auto& dot : ioDots)
        g.fillRect (dot);
}

void Osilloscope::buildIODots (const AxisSet& axes, float scale, juce::Rectangle<float> reach)
{
    const auto s = axes.renderScale;
    ioDots.clear();
    ioDots.reserve (OsilloscopeEngine::ioRingLength);

    // Held for the ring only: the worker waits on this lock at a sweep end.
    const std::lock_guard lock (engine.sweepLock);
    // The slot at the ring index is the next to be written, so it holds the oldest sample.
    // Starting from index 5, the dots run 5, 6, up to the last slot, then 0 to 4.
    const auto oldest = engine.getIoRingIndex();

    for (int k = 0; k < OsilloscopeEngine::ioRingLength; ++k)
    {
        const auto index = (oldest + k) % OsilloscopeEngine::ioRingLength;
        // Bypassed level on the horizontal axis, processed on the vertical, each times the view's
        // scale.
        const auto dot = juce::Point<float> (axes.x.valueToPixel (scale * engine.getIoSample (OsilloscopeEngine::bypassedSignal, index)) * s,
                                             axes.y1.valueToPixel (scale * engine.getIoSample (OsilloscopeEngine::processedSignal, index)) * s);

        // Each dot kept is a 2 × 2 pixel square centred on its point.
        if (reach.contains (dot))
            ioDots.emplace_back (dot.x - 1.0f, dot.y - 1.0f, 2.0f, 2.0f);
    }
}
