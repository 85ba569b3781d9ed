/*
 * Draws a two-signal oscilloscope on its OpenGL render thread, with an optional input/output dot
 * plot beside the traces. A worker thread drains the audio fifo into the engine, and the render
 * thread reads the engine's front set under its sweep lock. resized writes the pixel layout under
 * layoutLock on the message thread, and every frame works on a copy of it. Traces come out three
 * ways: one point per sample when a pixel holds few samples, per-pixel min/max columns when it
 * holds many, or the engine's stored columns in long-term mode.
 */
#include "Osilloscope.h"

#include "EnvelopePathBuilder.h"
#include "PlotGrid.h"
#include "ScopeTimeGrid.h"
#include "controls/ColourPalette.h"
#include "controls/VerticalText.h"
#include "controls/ZoomLookup.h"
#include "engine/VarnicAudioProcessor.h"
#include "platform/WallClock.h"

#include <cmath>

namespace
{
    const juce::Colour differenceColour { 0xffee82ee };   // violet
    const juce::Colour thresholdMarkerColour { 0xffd3d3d3 };   // lightgrey

    // A marker stays for this long after showThresholdMarker stamps the clock.
    constexpr juce::int64 thresholdMarkerDurationMs = 3000;

    // Pixel heights beyond this are far outside any plot; keeping them there keeps the
    // rasteriser's fixed-point arithmetic in range for stored gains of any size.
    constexpr float pixelLimit = 100000.0f;

    // Infinite heights clamp to the limit, but a NaN comes through unchanged, so every caller
    // tests finiteness first.
    float limitPixel (float y) noexcept
    {
        return juce::jlimit (-pixelLimit, pixelLimit, y);
    }

    /** One curve of the trace view: its polyline and its band. */
    struct Curve
    {
        juce::Path line;
        juce::Path band;
        // The builder is given the addresses of this Curve's own two paths, so a Curve is used
        // where it was made and not copied.
        EnvelopePathBuilder builder { &line, &band };
    };

    /** Min and max pixel heights of one pixel column of samples. */
    struct PixelRecord
    {
        // lo above hi marks a record that has no sample yet.
        float lo = 1.0f;
        float hi = -1.0f;

        void add (float y) noexcept
        {
            // The first sample sets both ends; later ones only widen them.
            if (lo > hi)
            {
                lo = hi = y;
            }
            else
            {
                lo = std::min (lo, y);
                hi = std::max (hi, y);
            }
        }
    };

    // Orders the two heights, because a higher value has a smaller pixel y: heights 120 and 80
    // give the column 80 to 120. A non-finite end gives an empty column, which leaves a gap.
    EnvelopePathBuilder::Column columnBetween (float a, float b) noexcept
    {
        if (! std::isfinite (a) || ! std::isfinite (b))
            return {};

        return { limitPixel (std::min (a, b)), limitPixel (std::max (a, b)) };
    }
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

    // This is only a starting value: drawTraces sets the range again each frame from the clamped
    // stored range.
    layout.traceAxes.x.valueEnd = (float) currentModeParameters().scopeShowRangeSec.get();
    // visibilityChanged keeps this flag current afterwards.
    engine.viewVisible = isVisible();

    setOpaque (false);
    // The context calls renderOpenGL on its render thread; with component painting off, the
    // picture holds only what renderOpenGL draws, and continuous repainting draws frames without
    // repaint calls. Attaching comes last, after the renderer is set.
    glContext.setRenderer (this);
    glContext.setComponentPaintingEnabled (false);
    glContext.setContinuousRepainting (true);
    glContext.attachTo (*this);

    // The worker polls processFifo, which is the only place the fifo is drained into the engine.
    worker.start (RunnerOnThread::makePollingJob ([this] { processFifo(); }));
}

Osilloscope::~Osilloscope()
{
    // The worker writes into the engine and the render thread reads it: both stop
    // before any member goes.
    worker.stop();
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
    // The value goes in before the time; a frame shows the marker only while less than the marker
    // duration has passed since that time.
    thresholdMarkerValue = value;
    thresholdMarkerTimeMs = clock();
}

const ModeDependentParameter& Osilloscope::currentModeParameters() const noexcept
{
    const auto mode = processor.settings.analysisMode.get();
    // A stored mode outside 0 to numAnalysisModes - 1 falls back to the first mode's parameters
    // instead of indexing out of range.
    return *parameters.modeParameters[juce::isPositiveAndBelow (mode, (int) numAnalysisModes) ? mode : 0];
}

//==============================================================================
void Osilloscope::visibilityChanged()
{
    engine.viewVisible = isVisible();
}

void Osilloscope::parentHierarchyChanged()
{
    zoomModel = ZoomLookup::findModel (*this);
}

void Osilloscope::resized()
{
    zoomModel = ZoomLookup::findModel (*this);

    const auto z = ZoomLookup::getZoom (*this);
    const auto w = getWidth();
    const auto h = getHeight();
    // The margin in logical pixels round the plots: at zoom 1.5 it is 30.
    const auto g = (int) (20.0f * z);

    // With the I/O view shown, the traces take the left half, so c = w / 2; otherwise c = w and
    // the I/O axes are left with no width.
    const auto f = currentModeParameters().showIOview ? 0.5f : 1.0f;
    const auto c = std::min (w, (int) (f * (float) w));
    const auto top = std::min (h, g);
    // Margins shrink when the view is too small, so bottom never lies above top: h = 30 with g =
    // 20 gives top 20 and bottom 20.
    const auto bottom = h - std::min (h - top, g);

    // The render thread copies the layout under this lock, so it never sees half an update.
    const std::lock_guard lock (layoutLock);

    layout.width = w;
    layout.height = h;

    // w = 800 with the I/O view at g = 20 gives traces from 20 to 380 and the I/O plot from 400 to
    // 780.
    layout.traceAxes.x.pixelStart = std::min (c, g);
    layout.traceAxes.x.pixelEnd = c - std::min (c - std::min (c, g), g);
    layout.ioAxes.x.pixelStart = c;
    layout.ioAxes.x.pixelEnd = w - std::min (w - c, g);

    // pixelStart is the bottom and pixelEnd the top, so greater values are drawn higher.
    for (auto* axis : { &layout.traceAxes.y1, &layout.traceAxes.y2, &layout.ioAxes.y1, &layout.ioAxes.y2 })
    {
        axis->pixelEnd = top;
        axis->pixelStart = bottom;
    }
}

Osilloscope::Layout Osilloscope::copyLayout()
{
    const std::lock_guard lock (layoutLock);
    return layout;
}

float Osilloscope::getZoom() const noexcept
{
    auto* model = zoomModel.load();
    // A zoom of 150 percent gives 1.5; without a zoom model the scale is 1.
    return model != nullptr ? (float) model->getScalePercent() / 100.0f : 1.0f;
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
    // The rendering scale is read each frame, and paint reaches it through renderScale.
    const auto s = (float) glContext.getRenderingScale();
    const auto size = copyLayout();

    juce::OpenGLHelpers::clear (juce::Colours::black);

    std::unique_ptr<juce::LowLevelGraphicsContext> renderer (
        juce::createOpenGLGraphicsContext (glContext, juce::roundToInt ((float) size.width * s),
                                                      juce::roundToInt ((float) size.height * s)));

    // Without a context this frame draws nothing after the clear.
    if (renderer == nullptr)
        return;

    juce::Graphics g (*renderer);
    renderScale = s;
    paint (g);
}

void Osilloscope::paint (juce::Graphics& g)
{
    paintFrame (g, renderScale);
}

void Osilloscope::paintFrame (juce::Graphics& g, float s)
{
    // The frame is counted here for the FPS figure in the debug overlay.
    frameCounter.addFrame();
    g.fillAll (juce::Colours::black);

    if (processor.showDebugInfo)
        drawDebugOverlay (g);

    // A copy of the layout keeps one frame's axes whole while resized may change them.
    auto axes = copyLayout();
    const auto z = getZoom();
    axes.traceAxes.renderScale = s;
    axes.ioAxes.renderScale = s;

    {
        const juce::Graphics::ScopedSaveState saved (g);
        drawTraces (g, axes.traceAxes, z);
    }

    if (currentModeParameters().showIOview)
        drawIOView (g, axes.ioAxes, z);
}

void Osilloscope::drawDebugOverlay (juce::Graphics& g)
{
    g.setColour (juce::Colour (PlotGrid::gridLabelColour));
    g.setFont (20.0f);
    // Shows the frame rate and the number of samples waiting in the fifo.
    g.drawText (juce::String (frameCounter.fps.get(), 1) + " fps, q = " + juce::String (fifo.getNumReady()),
                0, 0, 200, 60, juce::Justification::topLeft, true);
}

//==============================================================================
void Osilloscope::drawTraces (juce::Graphics& g, AxisSet& axes, float z)
{
    const auto& m = currentModeParameters();
    const auto s = axes.renderScale;
    const auto alpha = parameters.translucent ? 0.7f : 1.0f;

    // A range from a foreign state is drawn as the engine records it; one that is not
    // a number is not drawn at all.
    const auto storedRange = m.scopeShowRangeSec.get();

    if (! std::isfinite (storedRange))
        return;

    // Clamped into the engine's range, so that the grid and the sample count both stay within what
    // the engine records.
    const auto r = (float) juce::jlimit (OsilloscopeEngine::minShowRangeSec, OsilloscopeEngine::maxShowRangeSec, storedRange);
    axes.x.valueStart = 0.0f;
    axes.x.valueEnd = r;

    // Axis values map to logical pixels, and s turns them into the physical pixels of this frame.
    const auto x = [&] (float v) { return axes.x.valueToPixel (v) * s; };
    const auto y1 = [&] (float v) { return axes.y1.valueToPixel (v) * s; };

    // Grid.
    const ScopeTimeGrid grid (r);
    g.setColour (juce::Colour (PlotGrid::gridLineColour));
    g.drawRect (juce::Rectangle<float>::leftTopRightBottom (x (0.0f), y1 (1.0f), x (r), y1 (-1.0f)), 1.0f);

    // A grid label is drawn only if it lies more than this far past the last one drawn: at zoom 1
    // and scale 2 that is 80 pixels. lastLabelX starts far left, so the first label is always
    // drawn.
    const auto labelSpacing = 40.0f * z * s;
    const auto labelFont = juce::Font (10.0f * z * s);
    auto lastLabelX = -10000.0f;

    for (int k = 0, numLines = grid.getNumLines(); k < numLines; ++k)
    {
        const auto lineX = x (grid.getLineTime (k));
        g.setColour (juce::Colour (PlotGrid::gridLineColour));
        g.drawLine (lineX, y1 (1.0f), lineX, y1 (-1.0f), 1.0f);

        if (lineX - lastLabelX > labelSpacing)
        {
            g.setFont (labelFont);
            g.setColour (juce::Colour (PlotGrid::gridLabelColour));
            const auto box = juce::Rectangle<float> (50.0f * z * s, 20.0f * z * s)
                                 .withCentre ({ lineX, y1 (-1.0f) + 10.0f * z * s });
            g.drawText (grid.getLabel (k), box, juce::Justification::centred, true);
            lastLabelX = lineX;
        }
    }

    g.setColour (juce::Colour (PlotGrid::gridLineColour));

    // Seven horizontal lines from -0.75 to 0.75; the lines at -1 and 1 are the rectangle's edges.
    for (int i = -3; i <= 3; ++i)
        g.drawLine (x (0.0f), y1 ((float) i * 0.25f), x (r), y1 ((float) i * 0.25f), 1.0f);

    // From here on everything, legends and the marker included, is clipped to the plot.
    g.reduceClipRegion ((int) x (0.0f), (int) y1 (1.0f), (int) (x (r) - x (0.0f)), (int) (y1 (-1.0f) - y1 (1.0f)));

    const auto legendWidth = (int) (75.0f * z * s);
    const auto legendHeight = (int) (12.0f * z * s);
    auto legendsDrawn = 0;

    // Traces.
    const auto rate = sampleRate.get();
    const auto plotWidth = (int) std::ceil (x (r) - x (0.0f));

    Curve curves[3];
    // Index 0 is the processed signal, 1 the bypassed one, 2 their difference.
    const bool shown[3] = { m.showA, m.showB, m.showDiff };
    const float gains[2] = { m.scopeYexg1, m.scopeYexg2 };
    const float offsets[2] = { m.scopeYoffset1, m.scopeYoffset2 };

    if (std::isfinite (rate) && rate > 0.0 && plotWidth > 0)
    {
        // Samples covering the shown range, limited to the engine's trace: 0.01 s at 48 kHz gives
        // 480.
        const auto length = (int) juce::jlimit (0.0, (double) OsilloscopeEngine::traceLength, std::round ((double) r * rate));

        if (! m.scopeLongTermMode)
        {
            // 1 s over 800 pixels at 48 kHz gives 60 samples per pixel and 1 * 20000 / 800 = 25 >
            // 1, so samples are gathered into 800 min/max records. 0.01 s over 800 pixels gives
            // 0.25, so each sample becomes a point of the polyline.
            const auto perPixel = (int) std::ceil ((double) r / plotWidth * rate);
            const auto aggregate = (float) ((double) r * 20000.0 / plotWidth) > 1.0f && perPixel >= 2;
            const auto numRecords = aggregate ? (length + perPixel - 1) / perPixel : 0;
            std::vector<PixelRecord> records[3];

            for (auto& curveRecords : records)
                curveRecords.resize ((size_t) numRecords);

            bool started[3] = {};

            {
                // The front set is read under the sweep lock; the paths are stroked only after it
                // is released.
                const std::lock_guard lock (engine.sweepLock);
                const auto front = engine.getFrontSet();

                for (int j = 0; j < length; ++j)
                {
                    const auto processed = engine.getTraceSample (front, OsilloscopeEngine::processedSignal, j);
                    const auto bypassed = engine.getTraceSample (front, OsilloscopeEngine::bypassedSignal, j);
                    const float heights[3] = { y1 (gains[0] * processed + offsets[0]),
                                               y1 (gains[1] * bypassed + offsets[1]),
                                               y1 (processed - bypassed) };
                    const auto pointX = aggregate ? 0.0f : x ((float) (j / rate));

                    for (int c = 0; c < 3; ++c)
                    {
                        if (! shown[c])
                            continue;

                        // A sample that is not a number breaks the line.
                        if (! std::isfinite (heights[c]))
                        {
                            started[c] = false;
                            continue;
                        }

                        const auto y = limitPixel (heights[c]);

                        if (aggregate)
                            records[c][(size_t) (j / perPixel)].add (y);
                        else if (started[c])
                            curves[c].line.lineTo (pointX, y);
                        else
                            curves[c].line.startNewSubPath (pointX, y);

                        started[c] = true;
                    }
                }
            }

            for (int c = 0; c < 3; ++c)
            {
                if (! shown[c] || ! aggregate)
                    continue;

                // Each record sits at the time of its first sample, k * perPixel / rate.
                for (int k = 0; k < numRecords; ++k)
                    curves[c].builder.addColumn (x ((float) ((double) k * perPixel / rate)),
                                                 { records[c][(size_t) k].lo, records[c][(size_t) k].hi });

                curves[c].builder.finish();
            }
        }
        else if (const auto perColumn = samplesPerColumn.get(); perColumn >= 1)
        {
            // Only whole columns are drawn, and no more than the engine stores.
            const auto numColumns = std::min (length / perColumn, OsilloscopeEngine::columnCount);

            {
                const std::lock_guard lock (engine.sweepLock);
                const auto front = engine.getFrontSet();

                for (int i = 0; i < numColumns; ++i)
                {
                    const auto columnX = x ((float) ((double) i * perColumn / rate));
                    const ScopeColumn columns[2] = { engine.getColumn (front, OsilloscopeEngine::processedSignal, i),
                                                     engine.getColumn (front, OsilloscopeEngine::bypassedSignal, i) };

                    for (int k = 0; k < 2; ++k)
                    {
                        if (! shown[k])
                            continue;

                        const auto& column = columns[k];
                        // A column whose max lies below its min is passed on as an empty column,
                        // which breaks the envelope.
                        curves[k].builder.addColumn (columnX, column.max >= column.min
                                                                  ? columnBetween (y1 (gains[k] * column.max + offsets[k]),
                                                                                   y1 (gains[k] * column.min + offsets[k]))
                                                                  : EnvelopePathBuilder::Column {});
                    }

                    if (shown[2])
                    {
                        // As stored: two empty columns give a difference of 0.
                        const auto d1 = columns[0].max - columns[1].max;
                        const auto d2 = columns[0].min - columns[1].min;
                        curves[2].builder.addColumn (columnX, columnBetween (y1 (std::max (d1, d2)), y1 (std::min (d1, d2))));
                    }
                }
            }

            // Hidden curves have no columns, so finishing them leaves their paths empty.
            for (auto& curve : curves)
                curve.builder.finish();
        }
    }

    const juce::Colour colours[3] = { themeHighlightColour, themeAccentColour, differenceColour };
    const char* legends[3] = { "Processed", "Bypassed", "Diff" };

    for (int c = 0; c < 3; ++c)
    {
        if (! shown[c])
            continue;

        g.setColour (colours[c].withAlpha (alpha));
        g.strokePath (curves[c].line, juce::PathStrokeType (1.25f * z, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

        // The band is filled only when something of the plot is left to draw on.
        if (! g.isClipEmpty() && ! curves[c].band.isEmpty())
            g.fillPath (curves[c].band);

        // Legend entry, stacked down from the plot's top-right corner.
        const auto left = (int) (x (r) - (float) legendWidth);
        const auto top = (int) (y1 (1.0f) + 10.0f * z * s + (float) (legendHeight * legendsDrawn));
        const auto sampleLength = std::min (legendWidth, (int) (20.0f * z * s));
        const auto gap = std::min (legendWidth - sampleLength, (int) (2.0f * z * s));
        const auto middle = (float) (top + legendHeight / 2);

        g.setColour (colours[c]);
        g.drawLine ((float) left, middle, (float) (left + sampleLength), middle, 1.25f * z * s);
        g.drawFittedText (legends[c], left + sampleLength + gap, top, legendWidth - sampleLength - gap, legendHeight,
                          juce::Justification::centredLeft, 1);
        ++legendsDrawn;
    }

    // The trigger watches the bypassed signal, so the marker takes its scale.
    if (clock() - thresholdMarkerTimeMs.get() < thresholdMarkerDurationMs)
    {
        // The threshold is scaled by the bypassed signal's gain and offset, so it lines up with
        // that trace.
        const auto markerY = y1 (thresholdMarkerValue * m.scopeYexg2 + m.scopeYoffset2);

        if (std::isfinite (markerY))
        {
            g.setColour (thresholdMarkerColour);
            // The line runs from time -1 to 1; the plot's clip cuts it to the part inside the
            // plot.
            g.drawLine (x (-1.0f), limitPixel (markerY), x (1.0f), limitPixel (markerY), 2.0f);
        }
    }
}

void Osilloscope::drawIOView (juce::Graphics& g, AxisSet& axes, float z)
{
    const auto s = axes.renderScale;
    const auto x = [&] (float v) { return axes.x.valueToPixel (v) * s; };
    const auto y1 = [&] (float v) { return axes.y1.valueToPixel (v) * s; };

    // The lock is held for the whole I/O view, grid included, until the dots are drawn.
    const std::lock_guard lock (engine.sweepLock);

    g.setColour (juce::Colour (PlotGrid::gridLineColour));

    // Nine lines each way, from -1 to 1 in steps of 0.25.
    for (int i = -4; i <= 4; ++i)
    {
        const auto v = (float) i * 0.25f;
        g.drawLine (x (-1.0f), y1 (v), x (1.0f), y1 (v), 1.0f);
        g.drawLine (x (v), y1 (-1.0f), x (v), y1 (1.0f), 1.0f);
    }

    const auto font = juce::Font (12.0f * z * s);
    g.setColour (juce::Colour (PlotGrid::gridLabelColour));
    g.setFont (font);
    g.drawText ("Bypassed(Input)", juce::Rectangle<float> (x (0.0f) - 50.0f * z * s, y1 (-1.0f), 100.0f * z * s, 20.0f * z * s),
                juce::Justification::centred, true);
    drawVerticalText (g, "Processed(Output)", { x (1.0f), y1 (0.0f) - 50.0f * z * s, 20.0f * z * s, 100.0f * z * s },
                      juce::Colour (PlotGrid::gridLabelColour), font);

    const juce::Rectangle<int> plot ((int) x (-1.0f), (int) y1 (1.0f), (int) (x (1.0f) - x (-1.0f)), (int) (y1 (-1.0f) - y1 (1.0f)));
    g.reduceClipRegion (plot);

    const auto scale = currentModeParameters().ioViewScale.get();

    if (! std::isfinite (scale))
        return;

    // Dots wholly outside the plot are clipped anyway; skipping them keeps far-off
    // coordinates out of the rasteriser.
    const auto reach = plot.toFloat().expanded (2.0f);
    g.setColour (juce::Colours::white);

    const auto oldest = engine.getIoRingIndex();

    for (int k = 0; k < OsilloscopeEngine::ioRingLength; ++k)
    {
        // Dots are read starting at the engine's ring index and wrap round: with index 5 the order
        // is 5, 6, and so on to the end, then 0 to 4.
        const auto index = (oldest + k) % OsilloscopeEngine::ioRingLength;
        const auto dot = juce::Point<float> (x (scale * engine.getIoSample (OsilloscopeEngine::bypassedSignal, index)),
                                             y1 (scale * engine.getIoSample (OsilloscopeEngine::processedSignal, index)));

        if (reach.contains (dot))
            g.fillRect (dot.x - 1.0f, dot.y - 1.0f, 2.0f, 2.0f);
    }
}
