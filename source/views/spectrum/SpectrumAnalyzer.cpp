/*
 * Ties the spectrum engine to an OpenGL-rendered display and to the mouse. Construction attaches a
 * continuously repainting context, starts a worker that polls engine.processFifo and starts a 50
 * ms timer that reports the fill ratio. Layout, presets and drags change the shared axes under
 * displayLock; drags are also written into the current mode's record so that a later preset keeps
 * them. Each frame copies the shared state into a SpectrumPaintState, draws grid, cursor readout
 * and handles, and rebuilds the cached curves only when new results, a new scale, new options or a
 * new harmonic count call for it.
 */
#include "SpectrumAnalyzer.h"
#include "AxisHandles.h"
#include "HammersteinIdentifier.h"
#include "SpectrumPaintState.h"
#include "SpectrumPlotPainter.h"
#include "controls/ZoomLookup.h"
#include "engine/VarnicAudioProcessor.h"
#include "views/FrameTexts.h"
#include "views/OpenGLFrame.h"

#include <cmath>

namespace
{
    // Until the first layout the axes hold these placeholder ends.
    AxisSet initialAxes()
    {
        // The x axis spans 20 to 20000 and the y axes -120 to 0 and ±pi; layOut replaces every
        // pixel end at the first layout.
        return { Axis (40, 780, 20.0f, 20000.0f, true),
                 Axis (580, 20, -120.0f, 0.0f, false),
                 Axis (580, 20, -3.1415927f, 3.1415927f, false) };
    }
}

SpectrumAnalyzer::SpectrumAnalyzer (VarnicAudioProcessor& processorToUse, SpeAnaOscilloParameter& parametersToUse,
                                    AudioFifoBuffer& spectrumFifo)
    : settings (processorToUse.settings),
      fifo (spectrumFifo),
      engine (processorToUse.settings, spectrumFifo),
      processor (processorToUse),
      parameters (parametersToUse),
      axes (initialAxes())
{
    // Paint covers the whole view.
    setOpaque (true);

    // The context calls renderOpenGL for each frame, so the component's own paint is not used by
    // it; the context is attached only after it is configured.
    openGLContext.setRenderer (this);
    openGLContext.setContinuousRepainting (true);
    openGLContext.setComponentPaintingEnabled (false);
    openGLContext.attachTo (*this);

    // The worker drains the FIFO off the message thread; the timer period matches the 50 ms the
    // header promises to progress listeners.
    worker.start (RunnerOnThread::makePollingJob ([this] { engine.processFifo(); }));
    startTimer (50);
}

SpectrumAnalyzer::~SpectrumAnalyzer()
{
    // The timer and worker stop first so nothing reaches the engine afterwards; detaching stops
    // the render thread, so after it no frame touches the members being destroyed.
    stopTimer();
    worker.stop();
    openGLContext.detach();
}

//==============================================================================
void SpectrumAnalyzer::prepareFft()
{
    engine.prepareFft();
}

void SpectrumAnalyzer::recomputeHammersteinDisplay()
{
    engine.recomputeHammersteinDisplay();
}

ModeDependentParameter& SpectrumAnalyzer::currentModeParameters() const noexcept
{
    return settings.currentModeParameters();
}

void SpectrumAnalyzer::applyPreset (Axis& axis, const Axis& preset, float rangeStart, float rangeEnd)
{
    // The assignment also replaces the pixel ends, which is why setLeftAxis and setRightAxis lay
    // out again afterwards. A preset grid step of 0 becomes 1.
    axis = preset;
    axis.gridStep = std::max (1, axis.gridStep);

    // A range dragged in this mode wins; one that is not a usable range (a foreign
    // state's NaN or infinity) leaves the preset's.
    if (rangeStart != rangeEnd && std::isfinite (rangeStart) && std::isfinite (rangeEnd))
    {
        axis.valueStart = rangeStart;
        axis.valueEnd = rangeEnd;
    }
}

void SpectrumAnalyzer::setLeftAxis (const Axis& preset)
{
    const auto& mode = currentModeParameters();

    {
        const std::lock_guard lock (displayLock);
        applyPreset (axes.y1, preset, mode.y1rangeStart, mode.y1rangeEnd);
    }

    // Recomputes the pixel ends the preset overwrote.
    resized();
}

void SpectrumAnalyzer::setRightAxis (const Axis& preset)
{
    const auto& mode = currentModeParameters();

    {
        const std::lock_guard lock (displayLock);
        applyPreset (axes.y2, preset, mode.y2rangeStart, mode.y2rangeEnd);
    }

    resized();
}

AxisSet SpectrumAnalyzer::getAxes() const
{
    // Returns a copy, so the caller never holds the lock.
    const std::lock_guard lock (displayLock);
    return axes;
}

//==============================================================================
float SpectrumAnalyzer::getZoom() const noexcept
{
    return zoom;
}

void SpectrumAnalyzer::parentHierarchyChanged()
{
    resized();
}

void SpectrumAnalyzer::visibilityChanged()
{
    engine.viewVisibilityChanged (isVisible());
}

void SpectrumAnalyzer::layOut (AxisSet& target) const
{
    // Example at zoom 1 in an 800 x 600 view with the right axis shown: x runs from pixel 50 to
    // 750, and both y axes from 580 at the bottom to 20 at the top. The min calls keep the ends
    // inside a view narrower than its margins.
    const auto z = getZoom();
    const auto w = getWidth(), h = getHeight();
    const auto left = std::min (w, (int) (50.0f * z));
    const auto rightMargin = (int) ((showRightAxis ? 50.0f : 20.0f) * z);
    const auto top = std::min (h, (int) (20.0f * z));

    target.x.pixelStart = left;
    target.x.pixelEnd = w - std::min (w - left, rightMargin);

    for (auto* axis : { &target.y1, &target.y2 })
    {
        axis->pixelEnd = top;
        axis->pixelStart = h - std::min (h - top, (int) (20.0f * z));
    }
}

void SpectrumAnalyzer::resized()
{
    // A zoom change lays the whole editor out again, so the layout is where the zoom
    // is read; paint on the render thread takes the value from here.
    zoom = ZoomLookup::getZoom (*this);
    viewSize = { getWidth(), getHeight() };
    // Only the axes need the lock; zoom and viewSize are atomics read by paint.
    const std::lock_guard lock (displayLock);
    layOut (axes);
}

//==============================================================================
void SpectrumAnalyzer::timerCallback()
{
    // The fill ratio is read once per tick, so every listener gets the same value.
    const auto progress = (double) fillRatio.get();

    for (auto* listener : progressListeners)
        listener->progressChanged (progress);
}

//==============================================================================
void SpectrumAnalyzer::renderOpenGL()
{
    OpenGLFrame frame (openGLContext);

    // When begin yields no Graphics the frame draws nothing. Texts are gathered into renderTexts
    // and drawn as outlines only after the rest of the frame.
    if (auto* g = frame.begin (viewSize.get()))
    {
        drawFrame (*g, frame.getRenderingScale(), renderTexts);
        renderTexts.drawOutlines (*g);
    }
}

void SpectrumAnalyzer::paint (juce::Graphics& g)
{
    paintAtScale (g, 1.0f);
}

SpectrumPaintState SpectrumAnalyzer::takePaintState (float renderingScale)
{
    SpectrumPaintState st;

    {
        // The axes are the one non-atomic shared value; every other field is a single relaxed
        // read.
        const std::lock_guard lock (displayLock);
        st.axes = axes;
    }

    st.axes.renderScale = renderingScale;
    st.zoom = getZoom();
    st.analysisMode = settings.analysisMode;
    st.chmode = parameters.chmode;
    st.showRightAxis = showRightAxis;
    st.leftCaption = leftAxisCaption.get();
    st.rightCaption = rightAxisCaption.get();
    st.mouseInside = mouseInside;
    st.mousePosition = mousePosition;
    st.dragHandle = dragHandle;
    st.hoverHandle = hoverHandle;
    st.showDebugInfo = processor.showDebugInfo;
    st.fps = fpsCounter.fps;
    st.queuedFrames = fifo.getNumReady();
    const auto& mode = currentModeParameters();
    st.highlightEdges = mode.spaHighlightEdge;
    st.translucent = parameters.translucent;
    st.showAsHHFR = settings.hammersteinParameter.showAsHHFR;
    // Clamped so that a stored 0 still draws one harmonic and a larger value never goes past
    // HammersteinIdentifier::maxHarmonics.
    st.numHarmonics = juce::jlimit (1, HammersteinIdentifier::maxHarmonics, settings.hammersteinParameter.maxHarmonics.get());
    st.sampleRate = sampleRate;
    return st;
}

void SpectrumAnalyzer::paintAtScale (juce::Graphics& g, float renderingScale)
{
    FrameTexts texts;
    drawFrame (g, renderingScale, texts);
    texts.drawGlyphs (g);
}

void SpectrumAnalyzer::drawFrame (juce::Graphics& g, float renderingScale, FrameTexts& texts)
{
    fpsCounter.addFrame();
    const auto st = takePaintState (renderingScale);
    // Stored for the mouse handlers, which hit-test in the physical pixels of the last frame.
    lastRenderingScale = renderingScale;

    SpectrumPlotPainter::drawGrid (g, texts, st);

    if (st.mouseInside)
        SpectrumPlotPainter::drawCursorReadout (g, texts, st);

    SpectrumPlotPainter::drawHandles (g, texts, st);

    if (st.showDebugInfo)
        SpectrumPlotPainter::drawDebugInfo (g, texts, st);

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (SpectrumPlotPainter::plotClip (st));

        // The Hammerstein curves are built for HammersteinIdentifier::harmonicLength rather than
        // for the current FFT length.
        const auto hammerstein = st.analysisMode == analysisModeHammerstein;
        const auto options = SpectrumCurveBuilder::Options::from (currentModeParameters(), st.analysisMode,
                                                                  hammerstein ? HammersteinIdentifier::harmonicLength : engine.getFftLength(),
                                                                  st.sampleRate, windowEnabled);

        // New results, or a scale, a choice of curves or a number of harmonics the cached
        // ones were not built for (a harmonic not drawn before has no paths of this scale).
        const auto rebuild = newDataAvailable.exchange (false) || ! st.axes.sameScale (builtAxes) || ! (options == builtOptions)
                          || st.numHarmonics != builtHarmonics;
        // The cache records what this frame used, so the next frame's comparison is against it.
        builtAxes = st.axes;
        builtOptions = options;
        builtHarmonics = st.numHarmonics;
        int legendRow = 0;
        // Targets 5 and 6 draw a second series, and every curve is then drawn at 0.75 alpha.
        const auto alphaFactor = st.chmode < 5 ? 1.0f : 0.75f;

        if (hammerstein)
        {
            // Each harmonic j shifts the hue by 0.3 * j; for example, the third harmonic uses 0.6.
            for (int j = 0; j < st.numHarmonics; ++j)
                buildCurves (rebuild, engine.series[j], 0.3f * (float) j, alphaFactor, g, texts, legendRow, st, options);
        }
        else
        {
            buildCurves (rebuild, engine.series[0], 0.0f, alphaFactor, g, texts, legendRow, st, options);

            if (st.chmode > 4)
                buildCurves (rebuild, engine.series[1], 0.25f, alphaFactor, g, texts, legendRow, st, options);
        }

        // Inside the plot only: the margins hold the labels and handles the mouse drags.
        if (st.mouseInside)
            SpectrumPlotPainter::drawCrosshair (g, st);
    }
}

void SpectrumAnalyzer::buildCurves (bool rebuild, FreqResponseSeries& series, float hueOffset, float alphaFactor,
                                    juce::Graphics& g, FrameTexts& texts, int& legendRow, const SpectrumPaintState& st,
                                    const SpectrumCurveBuilder::Options& options)
{
    if (rebuild)
    {
        // The engine writes its results under analysisLock, so the curves are rebuilt under the
        // same lock. Without a rebuild the cached paths are drawn again.
        const std::lock_guard lock (analysisLock);
        curveBuilder.rebuild (series, st.axes, options);
    }

    if (SpectrumCurveBuilder::passesGuard (series, st.axes, options))
        SpectrumPlotPainter::drawSeries (g, texts, st, series, options, hueOffset, alphaFactor, legendRow);
}

//==============================================================================
void SpectrumAnalyzer::mouseEnter (const juce::MouseEvent& e)
{
    mouseInside = true;
    // Sets the hover handle at once instead of waiting for the first move.
    mouseMove (e);
}

void SpectrumAnalyzer::mouseExit (const juce::MouseEvent&)
{
    mouseInside = false;
    hoverHandle = AxisHandles::none;
}

juce::Point<float> SpectrumAnalyzer::hitPoint (juce::Point<float> position, const AxisSet& current) const noexcept
{
    const auto s = current.renderScale;
    // Rounds the logical position, scales it to physical pixels and truncates. For example, at
    // scale 1.5, x = 10.6 becomes 11 and then 16.
    return { (float) (int) ((float) juce::roundToInt (position.x) * s), (float) (int) ((float) juce::roundToInt (position.y) * s) };
}

AxisSet SpectrumAnalyzer::axesForMouse() const
{
    auto current = getAxes();
    current.renderScale = lastRenderingScale;
    return current;
}

void SpectrumAnalyzer::mouseMove (const juce::MouseEvent& e)
{
    mousePosition = e.position;

    // While a handle is dragged, the hover code stays frozen.
    if (dragHandle >= 0)
        return;

    const auto current = axesForMouse();
    hoverHandle = AxisHandles::hoverCode (hitPoint (e.position, current), current, getZoom());
}

void SpectrumAnalyzer::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        // The worker performs the reset at the end of its next processFifo pass.
        resetRequest.exchange (true);
        return;
    }

    const auto current = axesForMouse();
    int strip = -1;
    const auto code = AxisHandles::pressCode (hitPoint (e.position, current), current, getZoom(), strip);

    // A negative strip means no handle was hit, so no drag starts.
    if (strip < 0)
        return;

    dragHandle = code;
    // Drags are measured from this copy, so a range never accumulates rounding over many move
    // events.
    dragSnapshot = strip == 0 ? current.y1 : current.y2;
}

void SpectrumAnalyzer::mouseDrag (const juce::MouseEvent& e)
{
    mousePosition = e.position;
    const auto code = dragHandle.get();

    // Codes below 10 are the left axis (1, 2, 4) and the others are the right axis (11, 12, 14); a
    // drag on an axis the current mode does not allow is ignored.
    if (code < 0 || ! (code < 10 ? leftAxisDraggable : rightAxisDraggable))
        return;

    const auto dy = (float) juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    const auto range = AxisHandles::draggedRange (code, dragSnapshot, dy, e.mods.isCtrlDown());
    auto& mode = currentModeParameters();

    {
        const std::lock_guard lock (displayLock);
        auto& axis = code < 10 ? axes.y1 : axes.y2;
        axis.valueStart = range.start;
        axis.valueEnd = range.end;
    }

    // Storing the range in the mode's record makes applyPreset keep it over a later preset in this
    // mode.
    if (code < 10)
    {
        mode.y1rangeStart = range.start;
        mode.y1rangeEnd = range.end;
    }
    else
    {
        mode.y2rangeStart = range.start;
        mode.y2rangeEnd = range.end;
    }

    // Makes the next frame rebuild the curves for the new range.
    newDataAvailable.exchange (true);
}

void SpectrumAnalyzer::mouseUp (const juce::MouseEvent&)
{
    // Hover resumes with the next mouse move.
    dragHandle = AxisHandles::none;
}
