#pragma once

#include "engine/RelaxedAtomic.h"

#include <juce_core/juce_core.h>

/** The display settings of the analysis views for one analysis mode.

    The views' worker and render threads read these while the message thread writes
    them, so every field is a relaxed atomic word.
*/
struct ModeDependentParameter
{
    RelaxedAtomic<bool> showA { true };
    RelaxedAtomic<bool> showB { true };
    RelaxedAtomic<bool> showAPhase { false };
    RelaxedAtomic<bool> showBPhase { false };
    RelaxedAtomic<bool> showDiff { true };
    RelaxedAtomic<bool> showPhaseDiff { false };
    RelaxedAtomic<bool> showDiffPower { false };   // not saved
    RelaxedAtomic<bool> showPeak { false };
    RelaxedAtomic<int> yaxisA { 1 };
    RelaxedAtomic<int> yaxisB { 1 };
    RelaxedAtomic<int> phaseAxis { 2 };
    RelaxedAtomic<int> diffAxis { 2 };
    RelaxedAtomic<float> y1rangeStart { 0.0f };
    RelaxedAtomic<float> y1rangeEnd { 0.0f };
    RelaxedAtomic<float> y2rangeStart { 0.0f };
    RelaxedAtomic<float> y2rangeEnd { 0.0f };
    RelaxedAtomic<float> spaAvgDeclRate { -30.0f };
    RelaxedAtomic<float> spaSlope { 4.5f };
    RelaxedAtomic<int> spaNumMarker { 5 };
    RelaxedAtomic<bool> spaHighlightEdge { true };
    RelaxedAtomic<int> spaAvgMode { 1 };
    RelaxedAtomic<double> scopeShowRangeSec { 0.1 };
    RelaxedAtomic<bool> showIOview { false };
    RelaxedAtomic<bool> incrementalDisplayMode { true };
    RelaxedAtomic<float> scopeYoffset1 { 0.0f };
    RelaxedAtomic<float> scopeYoffset2 { 0.0f };
    RelaxedAtomic<float> scopeYexg1 { 1.0f };
    RelaxedAtomic<float> scopeYexg2 { 1.0f };
    RelaxedAtomic<int> scopeTriggerMode { 1 };
    RelaxedAtomic<float> scopeEdgeTriggerThreshold { 0.25f };
    RelaxedAtomic<float> ioViewScale { 1.0f };
    RelaxedAtomic<bool> scopeLongTermMode { false };

    juce::XmlElement* createXml() const;
    void loadFromXml (const juce::XmlElement& element);
};
