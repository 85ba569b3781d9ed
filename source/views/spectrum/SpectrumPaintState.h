#pragma once

#include "views/plot/AxisSet.h"

#include <juce_graphics/juce_graphics.h>

/** Everything one frame of the spectrum display reads from other threads, taken once
    at the start of the frame, so that the frame is drawn from one consistent set. */
struct SpectrumPaintState
{
    AxisSet axes { {}, {}, {} };       // with the frame's rendering scale
    float zoom = 1.0f;                 // z: the editor's zoom percentage / 100
    int analysisMode = 0;
    int chmode = 1;
    bool showRightAxis = true;
    juce::String leftCaption, rightCaption;
    bool mouseInside = false;
    juce::Point<float> mousePosition;  // logical pixels
    int dragHandle = -1, hoverHandle = -1;
    bool showDebugInfo = false;
    float fps = 0.0f;
    int queuedFrames = 0;
    bool highlightEdges = true, translucent = true;
    bool showAsHHFR = true;
    int numHarmonics = 1;
    double sampleRate = 44100.0;

    float scale() const noexcept   { return axes.renderScale; }
    float zs() const noexcept      { return zoom * axes.renderScale; }
};
