/*
 * Builds the oscilloscope's time grid from a display range. The grid step is the power of ten
 * nearest a tenth of the range, and each step gets a label multiplier and unit so that labels are
 * whole numbers. The constructor fixes step, multiplier and unit; getNumLines and getLabel then
 * only read them.
 */
#include "ScopeTimeGrid.h"

#include <cmath>

ScopeTimeGrid::ScopeTimeGrid (float rangeSec) noexcept
    : range (rangeSec)
{
    // The exponent is rounded in log space. For a range of 0.02 s: 0.002, log10 −2.70, rounded to
    // −3, so the step is 0.001 s and labels read 0ms, 1ms, 2ms and so on.
    const auto p = (int) std::round ((float) std::log10 (rangeSec / 10.0f));
    step = (float) std::pow (10.0, p);

    switch (p)
    {
        case -1: multiplier = 100; unit = "ms"; break;
        case -2: multiplier = 10;  unit = "ms"; break;
        case -3: multiplier = 1;   unit = "ms"; break;
        case -4: multiplier = 100; unit = "us"; break;
        case -5: multiplier = 10;  unit = "us"; break;
        case -6: multiplier = 1;   unit = "us"; break;
        // Any other exponent labels lines by their plain index in seconds.
        default: multiplier = 1;   unit = "s";  break;
    }
}

int ScopeTimeGrid::getNumLines() const noexcept
{
    int lines = 0;

    // The maxLines cap bounds the count when the range is many steps wide.
    while (lines < maxLines && getLineTime (lines) <= range)
        ++lines;

    return lines;
}

juce::String ScopeTimeGrid::getLabel (int line) const
{
    return juce::String (line * multiplier) + unit;
}
