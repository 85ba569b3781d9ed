#include "PlotGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int PlotGrid::levelStep (const Axis& axis, int labelHeight, float renderScale) noexcept
{
    // A step of 0 would make the grid passes that walk the range in steps endless.
    const auto base = std::max (1, axis.gridStep);
    const auto zero = axis.valueToPixel (0.0f) * renderScale;

    // An axis without a usable scale (a range of no width) keeps the base step.
    if (! std::isfinite (zero))
        return base;

    for (int multiple = 1; multiple <= 1000; ++multiple)
    {
        const auto candidate = base * multiple;
        const auto pixel = axis.valueToPixel ((float) candidate) * renderScale;

        if (std::isfinite (pixel) && std::abs ((int) pixel - (int) zero) > labelHeight)
            return candidate;
    }

    return base;
}
