#pragma once

#include "editor/AnalysisModeTable.h"

class Axis;
class SpectrumAnalyzer;

/** Puts a mode's framing, window, axes, captions and drag rules into the spectrum
    analyzer, in the order its worker and render thread expect to see them change.
*/
struct SpectrumModeSetup
{
    /** The editor's vertical axis presets, by role. */
    struct AxisPresets
    {
        const Axis& level;
        const Axis& diff;
        const Axis& hammerstein;
        const Axis& phase;

        const Axis& get (AnalysisModeTable::AxisPreset) const noexcept;
    };

    static void apply (SpectrumAnalyzer&, const AnalysisModeTable::AnalyzerSettings&, const AxisPresets&);
};
