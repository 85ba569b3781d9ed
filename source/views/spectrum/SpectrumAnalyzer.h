#pragma once

#include "views/plot/AxisSet.h"
#include "views/FPSCounter.h"
#include "views/FrameTexts.h"
#include "views/RunnerOnThread.h"
#include "SharedText.h"
#include "SpectrumAnalyzerEngine.h"
#include "SpectrumCurveBuilder.h"
#include "controls/ProgressListener.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

class VarnicAudioProcessor;
struct SpeAnaOscilloParameter;
struct SpectrumPaintState;

/** The view of the spectrum, frequency-response and Hammerstein modes: the spectrum
    engine, drained on "SpectrumAnalyzerThread", and its display, rendered through an
    OpenGL context that repaints continuously.

    Threads: the mouse, layout, the timer and the editor's writes run on the message
    thread; paint runs on the context's render thread. A frame's texts are gathered and
    drawn at its end; on the render thread only as outlines the message thread laid out
    (FrameTexts), since JUCE's fonts serve the message thread, and nothing of a frame
    waits for the message thread. Everything the message thread
    hands to paint is an atomic word, a text copied under a short lock, or the axes,
    which paint copies once per frame under displayLock. The curves, columns and peak
    lists belong to paint alone; it reads the engine's results only under
    analysisLock, and only when new results (or a new scale) exist.
*/
class SpectrumAnalyzer : public juce::Component,
                         private juce::OpenGLRenderer,
                         private juce::Timer
{
public:
    SpectrumAnalyzer (VarnicAudioProcessor& processor, SpeAnaOscilloParameter& parameters, AudioFifoBuffer& spectrumFifo);

    /** Stops the timer and the worker, then detaches the context (the render thread
        may be inside paint), and only then lets the members go. */
    ~SpectrumAnalyzer() override;

    //==============================================================================
    /** Message thread: replaces the transform by one of the stored FFT order. It does
        not reset the averages. */
    void prepareFft();

    /** Message thread: redraws the Hammerstein results from the stored identification. */
    void recomputeHammersteinDisplay();

    /** Message thread: applies an axis preset to the left (right) axis; a range the user
        dragged in the current mode and stored in its record wins over the preset's. */
    void setLeftAxis (const Axis& preset);
    void setRightAxis (const Axis& preset);

    /** A copy of the axes as layout, presets and drags left them. */
    AxisSet getAxes() const;

    //==============================================================================
    void paint (juce::Graphics&) override;

    /** Paints one frame at a rendering scale (physical pixels per logical pixel) into a
        context of the component's size times that scale, texts as glyphs: paint (on the
        message thread) comes here. */
    void paintAtScale (juce::Graphics&, float renderingScale);

    void resized() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    //==============================================================================
private:
    SandwichParameterForSerialization& settings;
    AudioFifoBuffer& fifo;
    SpectrumAnalyzerEngine engine;

public:
    // The engine's settings and requests, under the names the editor, the header and
    // the configuration dialog write.
    SampleRateSetting& sampleRate { engine.sampleRate };
    RelaxedAtomic<int>& syncMode { engine.syncMode };
    RelaxedAtomic<int>& overlapRequest { engine.overlapRequest };
    RelaxedAtomic<bool>& windowEnabled { engine.windowEnabled };
    std::atomic<bool>& resetRequest { engine.resetRequest };
    std::atomic<bool>& newDataAvailable { engine.newDataAvailable };
    RelaxedAtomic<float>& fillRatio { engine.fillRatio };
    std::mutex& analysisLock { engine.analysisLock };

    /** Told the fill ratio of the current frame every 50 ms (message thread). */
    juce::Array<ProgressListener*> progressListeners;

    // Written by the editor per mode (message thread), read by paint.
    RelaxedAtomic<bool> leftAxisDraggable { true };
    RelaxedAtomic<bool> rightAxisDraggable { true };
    RelaxedAtomic<bool> showRightAxis { true };
    SharedText leftAxisCaption;
    SharedText rightAxisCaption;

    // The mouse, written by its handlers, read by paint.
    RelaxedAtomic<int> dragHandle { -1 };       // handle codes: 1, 2, 4 left axis; 11, 12, 14 right
    RelaxedAtomic<int> hoverHandle { -1 };
    RelaxedAtomic<bool> mouseInside { false };
    RelaxedAtomic<juce::Point<float>> mousePosition { {} };   // logical pixels

    FPSCounter fpsCounter;

private:
    void newOpenGLContextCreated() override {}
    void renderOpenGL() override;
    void openGLContextClosing() override {}
    void timerCallback() override;

    float getZoom() const noexcept;
    void layOut (AxisSet&) const;
    void applyPreset (Axis& axis, const Axis& preset, float rangeStart, float rangeEnd);
    ModeDependentParameter& currentModeParameters() const noexcept;
    SpectrumPaintState takePaintState (float renderingScale);
    /** Paints everything of a frame, its texts into the FrameTexts given. */
    void drawFrame (juce::Graphics&, float renderingScale, FrameTexts&);
    void buildCurves (bool rebuild, FreqResponseSeries&, float hueOffset, float alphaFactor,
                      juce::Graphics&, FrameTexts&, int& legendRow, const SpectrumPaintState&, const SpectrumCurveBuilder::Options&);
    AxisSet axesForMouse() const;
    juce::Point<float> hitPoint (juce::Point<float> position, const AxisSet&) const noexcept;

    VarnicAudioProcessor& processor;
    SpeAnaOscilloParameter& parameters;

    // Message thread writes under the lock; paint copies once per frame.
    mutable std::mutex displayLock;
    AxisSet axes;
    RelaxedAtomic<juce::Point<int>> viewSize { {} };     // the component's size, for the render thread

    Axis dragSnapshot;                                   // message thread only
    RelaxedAtomic<float> zoom { 1.0f };                  // z, read by each layout on the message thread, for paint

    // Render thread only.
    SpectrumCurveBuilder curveBuilder;
    AxisSet builtAxes { {}, {}, {} };                    // the scale the cached curves were built on
    SpectrumCurveBuilder::Options builtOptions;          // and the curves they were built for
    int builtHarmonics = 0;                              // and the harmonics drawn in the Hammerstein mode
    FrameTexts renderTexts;                              // the render thread's frames' texts

    RelaxedAtomic<float> lastRenderingScale { 1.0f };    // written by paint, for the mouse's hit tests

    RunnerOnThread worker { "SpectrumAnalyzerThread" };
    juce::OpenGLContext openGLContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzer)
};
