#pragma once

#include "AnalysisFrames.h"
#include "CommonBarModelComponent.h"

#include "engine/VarnicAudioProcessor.h"
#include "views/spectrum/SpectrumAnalyzer.h"

#include <memory>

/** A spectrum analyzer view as the editor holds it: on a processor's queue and
    settings, inside a stand-in for the editor at a zoom, shown, so that its worker
    drains the queue. Frames are fed through the processor's queue and the view is
    rendered by the same paint its OpenGL context calls, into a software image.

    The sizes default to the editor's view area at the zoom.
*/
struct SpectrumViewRig
{
    /** A rig not shown has the mode's analyzer settings applied, as the window sets its
        stored mode's view up before it shows, and no reset pending: its worker reads
        nothing until show. */
    explicit SpectrumViewRig (int zoomPercent = 100, int analysisMode = 0, bool shown = true);
    ~SpectrumViewRig();

    /** Applies a mode's analyzer settings as the editor's mode switch does, and
        raises a reset that the worker carries out before the next frames. */
    void applyMode (int analysisMode);

    /** Applies a mode's analyzer settings only. */
    void setUpMode (int analysisMode);

    /** Queues the frames as the worker drains them, and waits until it has done so. */
    void feed (const AnalysisFrames&);

    /** Waits until the worker has taken the pending reset. */
    void waitForReset();

    /** Paints one frame at a rendering scale into an image of the view's first size
        times it; safe on any thread, as the render thread paints. */
    juce::Image render (float renderingScale = 1.0f);

    /** Renders and, when VARNIC_SNAPSHOT_DIR is set, writes the picture for review. */
    juce::Image renderForReview (const juce::String& name, float renderingScale = 1.0f);

    VarnicAudioProcessor processor;
    CommonBarModelComponent editor;
    std::unique_ptr<SpectrumAnalyzer> view;
    Axis levelAxisPreset { 100, 0, -120.0f, 0.0f, false, 5 };
    Axis diffAxisPreset { 100, 0, -20.0f, 20.0f, false, 5 };
    Axis hammersteinAxisPreset { 100, 0, -100.0f, 20.0f, false, 5 };
    Axis phaseAxisPreset { 100, 0, -180.0f, 180.0f, false, 45 };

    static constexpr int viewWidth = 719, viewHeight = 325;   // the view area at 100 %
    const int width, height;                                   // the view's size at the rig's zoom
};
