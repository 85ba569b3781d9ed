#pragma once

#include "AnalysisFrames.h"
#include "CommonBarModelComponent.h"

#include "engine/VarnicAudioProcessor.h"
#include "views/oscilloscope/Osilloscope.h"

#include <atomic>
#include <memory>

/** An oscilloscope view in a stand-in editor, with its worker running: frames are
    queued and taken by the view's own thread, and the view is painted into software
    images at a chosen rendering scale. The clock that times the threshold marker is
    the rig's. Geometry helpers give where a value lands, worked out from the layout
    rules rather than from the view's axes.
*/
struct OsilloscopeViewRig
{
    struct Options
    {
        int zoomPercent = 100;
        int width = 640;                 // logical pixels at zoom 100; scaled by the zoom
        int height = 360;
        double sampleRate = 48000.0;
        double rangeSec = 0.1;
        bool incremental = false;
        bool translucent = true;
    };

    explicit OsilloscopeViewRig (const Options&);
    OsilloscopeViewRig() : OsilloscopeViewRig (Options {}) {}
    ~OsilloscopeViewRig();

    /** The record of the oscilloscope mode, which the rig selects. */
    ModeDependentParameter& mode() const;

    /** Queues the frames and waits until the worker has taken every whole block,
        however long that takes. */
    void feed (const AnalysisFrames&);

    /** Lays the view out again, as the panel does after a switch. */
    void relayout();

    /** Paints the view at a rendering scale into an image of the physical size. */
    juce::Image paint (float renderScale);

    //==============================================================================
    float zoom() const noexcept   { return (float) options.zoomPercent / 100.0f; }
    int margin() const noexcept   { return (int) (20.0f * zoom()); }
    int width() const noexcept    { return (int) ((float) options.width * zoom()); }
    int height() const noexcept   { return (int) ((float) options.height * zoom()); }
    int traceWidth() const;

    /** Logical pixel of a time on the trace view, and of a level on both views. */
    double timeX (double seconds) const;
    double levelY (double level) const;

    /** Logical pixel of a level on the input-versus-output view's horizontal axis. */
    double ioX (double level) const;

    Options options;
    std::atomic<juce::int64> nowMs { 1700000000000 };
    VarnicAudioProcessor processor;
    CommonBarModelComponent editor;
    std::unique_ptr<Osilloscope> scope;
};
