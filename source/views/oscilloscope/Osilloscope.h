#pragma once

#include "EnvelopePathBuilder.h"
#include "views/plot/AxisSet.h"
#include "views/FPSCounter.h"
#include "views/FrameTexts.h"
#include "OsilloscopeEngine.h"
#include "views/RunnerOnThread.h"

#include <juce_opengl/juce_opengl.h>

#include <functional>
#include <optional>
#include <vector>

class VarnicAudioProcessor;

/** The view of the oscilloscope and dynamics-test modes: the processed and bypassed
    traces and their difference over time, as waveforms or as min/max envelopes, and
    beside them the input-versus-output view of the last 1000 samples.

    The engine records on the worker thread "OsilloscopeThread"; paint draws on the
    OpenGL thread from what the engine recorded. The message thread lays the view out
    and writes the settings.

    Threads: the layout (axes' pixel ends, size, zoom) is written by the message thread
    and copied by paint under layoutLock; the sample rate, the column length and the
    threshold marker are relaxed atomics; sweeps are read under the engine's sweepLock.
    A frame's texts are gathered and drawn at its end; on the render thread only as
    outlines the message thread laid out (FrameTexts), since JUCE's fonts serve the
    message thread, and nothing of a frame waits for the message thread. The curves and the
    input-versus-output dots belong to paint alone; it builds them again only for new
    samples (the engine's flags) or for a layout, scale or setting they were not built for.
*/
class Osilloscope : public juce::Component,
                    public juce::OpenGLRenderer
{
    // First, so that the public references below bind to a built engine.
    FPSCounter frameCounter;
    OsilloscopeEngine engine;

public:
    Osilloscope (VarnicAudioProcessor& processor, SpeAnaOscilloParameter* parameters, AudioFifoBuffer* scopeFifo);

    /** Stops the worker, then detaches the OpenGL context, then lets the members go. */
    ~Osilloscope() override;

    //==============================================================================
    /** The samples per column at a rate: the smallest divisor of the sweep capacity
        whose columns last longer than 2 ms. */
    static int samplesPerColumnFor (double sampleRate) noexcept;

    /** Worker thread: one pass over the analysis queue; nothing while hidden. */
    void processFifo();

    /** Message thread: shows a trigger threshold level for three seconds. */
    void showThresholdMarker (float value);

    //==============================================================================
    /** Paints at the OpenGL context's rendering scale, in its physical pixels. */
    void paint (juce::Graphics&) override;

    /** Paints in physical pixels of a surface renderScale times the logical size. */
    void paintFrame (juce::Graphics&, float renderScale);

    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    //==============================================================================
    /** Written by the editor on the message thread: first samplesPerColumn, then
        sampleRate. Values paint cannot use (0, NaN) leave the traces undrawn. */
    RelaxedAtomic<double>& sampleRate;
    RelaxedAtomic<int>& samplesPerColumn;

    /** Wall-clock milliseconds since the epoch, for the threshold marker's three
        seconds; replaced by tests before painting starts. */
    std::function<juce::int64()> clock;

    RelaxedAtomic<juce::int64> thresholdMarkerTimeMs { 0 };
    RelaxedAtomic<float> thresholdMarkerValue { 0.0f };

    OsilloscopeEngine& getEngine() noexcept   { return engine; }
    FPSCounter& getFrameCounter() noexcept    { return frameCounter; }

    /** How many times paint has built the curves and the input-versus-output dots: a
        frame without new samples or a change draws what an earlier frame built. */
    RelaxedAtomic<int> traceBuilds { 0 };
    RelaxedAtomic<int> ioViewBuilds { 0 };

private:
    /** What paint needs from the layout, copied in one piece. */
    struct Layout
    {
        AxisSet traceAxes { { 0, 100, 0.0f, 0.1f, false }, { 100, 0, -1.0f, 1.0f, false }, { 100, 0, -20.0f, 20.0f, false } };
        AxisSet ioAxes { { 0, 100, -1.0f, 1.0f, false }, { 100, 0, -1.0f, 1.0f, false }, { 100, 0, -20.0f, 20.0f, false } };
        int width = 0;
        int height = 0;
        float zoom = 1.0f;      // z, read by each layout
    };

    Layout copyLayout();
    const ModeDependentParameter& currentModeParameters() const noexcept;

    /** The trace view's axes and settings for one paint. */
    struct TracePlot
    {
        const AxisSet& axes;
        float range;
        float z;
        bool shown[3];          // processed, bypassed, difference
        float gains[2];
        float offsets[2];

        /** Surface pixels of a time and of a level. */
        float x (float seconds) const noexcept   { return axes.x.valueToPixel (seconds) * axes.renderScale; }
        float y (float level) const noexcept     { return axes.y1.valueToPixel (level) * axes.renderScale; }
    };

    /** What the curves are built from besides the samples. */
    struct TraceSource
    {
        AxisSet axes;
        bool shown[3];
        float gains[2];
        float offsets[2];
        double rate;
        int perColumn;
        bool envelopes;

        bool sameAs (const TraceSource&) const noexcept;
    };

    /** One curve of the trace view: its polyline and its band. */
    struct Curve
    {
        juce::Path line;
        juce::Path band;
        EnvelopePathBuilder builder { &line, &band };
    };

    /** Paints everything of a frame, its texts into the FrameTexts given. */
    void drawFrame (juce::Graphics&, float renderScale, FrameTexts&);
    void drawTraces (juce::Graphics&, FrameTexts&, AxisSet& axes, float zoom);
    void drawTimeGrid (juce::Graphics&, FrameTexts&, const TracePlot&);
    void buildTraces (const TracePlot&, const TraceSource&);
    void buildWaveforms (const TracePlot&, double rate, int length, int plotWidth);
    void buildEnvelopes (const TracePlot&, double rate, int numColumns, int perColumn);
    void drawCurves (juce::Graphics&, FrameTexts&, const TracePlot&, float alpha);
    void drawIOView (juce::Graphics&, FrameTexts&, AxisSet& axes, float zoom);
    void buildIODots (const AxisSet&, float scale, juce::Rectangle<float> reach);
    void drawDebugOverlay (juce::Graphics&, FrameTexts&);

    VarnicAudioProcessor& processor;
    SpeAnaOscilloParameter& parameters;
    AudioFifoBuffer& fifo;

    std::mutex layoutLock;
    Layout layout;                                       // message thread writes, paint copies; under layoutLock

    RelaxedAtomic<float> renderScale { 1.0f };           // set by renderOpenGL before it paints

    // Paint only: what the last frames built, and what they built it from.
    Curve curves[3];                                     // processed, bypassed, difference
    std::vector<SampleExtremes> columnRecords[3];        // one min/max record per pixel column
    std::optional<TraceSource> builtTraces;
    std::vector<juce::Rectangle<float>> ioDots;
    std::optional<AxisSet> builtIODotsAxes;              // with the I-O scale they were built for
    float builtIODotsScale = 1.0f;
    FrameTexts renderTexts;                              // the render thread's frames' texts

    juce::OpenGLContext glContext;
    RunnerOnThread worker { "OsilloscopeThread" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Osilloscope)
};
