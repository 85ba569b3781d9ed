#include "PlotGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <juce_core/juce_core.h>

int PlotGrid::levelStep (const Axis& axis, int labelHeight, float renderScale) noexcept
{
    // A step of 0 would make the grid passes that walk the range in steps endless; a
    // giant one would overflow its multiples.
    const auto base = juce::jlimit (1, maxGridStep, axis.gridStep);
    const auto zero = axis.valueToPixel (0.0f) * renderScale;

    // An axis without a usable scale (a range of no width) keeps the base step.
    if (! std::isfinite (zero))
        return base;

    for (int multiple = 1; multiple <= 1000; ++multiple)
    {
        const auto candidate = base * multiple;
        const auto pixel = axis.valueToPixel ((float) candidate) * renderScale;

        // Whole pixels compared as floats: a range from a foreign state may put them
        // beyond what an int holds.
        if (std::isfinite (pixel) && std::abs (std::trunc (pixel) - std::trunc (zero)) > (float) labelHeight)
            return candidate;
    }

    return base;
}

int PlotGrid::toPixel (float pixel) noexcept
{
    return std::isnan (pixel) ? 0 : (int) juce::jlimit (-1.0e7f, 1.0e7f, pixel);
}
