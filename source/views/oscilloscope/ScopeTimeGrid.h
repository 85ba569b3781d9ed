#pragma once

#include <juce_core/juce_core.h>

/** The time grid of the oscilloscope for a display range: a line every power of ten
    near a tenth of the range, labelled in a unit that keeps the numbers whole.
*/
struct ScopeTimeGrid
{
    static constexpr int maxLines = 100;

    explicit ScopeTimeGrid (float rangeSec) noexcept;

    /** Lines from 0 while their time, computed in single precision, is not above the
        range: a range of 20 ms has lines at 0 to 19 ms only. */
    int getNumLines() const noexcept;

    float getLineTime (int line) const noexcept   { return (float) line * step; }

    /** The line's label: its whole number in the unit, followed by the unit. */
    juce::String getLabel (int line) const;

    float range;
    float step;
    int multiplier;
    juce::String unit;
};
