/*
 * Copies one analysis mode's analyzer settings into the spectrum view: sync mode, overlap, window,
 * whether the right axis shows, both axes, their captions and whether each can be dragged.
 * AxisPresets turns the mode's axis role into one of the editor's four Axis objects.
 */
#include "editor/SpectrumModeSetup.h"

#include "views/spectrum/SpectrumAnalyzer.h"

const Axis& SpectrumModeSetup::AxisPresets::get (AnalysisModeTable::AxisPreset preset) const noexcept
{
    switch (preset)
    {
        case AnalysisModeTable::AxisPreset::level:       return level;
        case AnalysisModeTable::AxisPreset::diff:        return diff;
        case AnalysisModeTable::AxisPreset::hammerstein: return hammerstein;
        // The phase case only breaks, so the return after the switch serves both phase and any
        // value outside the four named cases.
        case AnalysisModeTable::AxisPreset::phase:       break;
    }

    return phase;
}

void SpectrumModeSetup::apply (SpectrumAnalyzer& view, const AnalysisModeTable::AnalyzerSettings& analyzer,
                               const AxisPresets& presets)
{
    view.syncMode = analyzer.syncMode;
    view.overlapRequest = analyzer.overlapRequest;
    view.windowEnabled = analyzer.windowEnabled;
    view.showRightAxis = analyzer.showRightAxis;
    view.setLeftAxis (presets.get (analyzer.leftAxis));
    view.setRightAxis (presets.get (analyzer.rightAxis));
    view.leftAxisCaption = analyzer.leftAxisCaption;
    view.rightAxisCaption = analyzer.rightAxisCaption;
    view.leftAxisDraggable = analyzer.leftAxisDraggable;
    view.rightAxisDraggable = analyzer.rightAxisDraggable;
}
