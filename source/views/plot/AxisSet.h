#pragma once

#include "Axis.h"

/** A view's three axes and the rendering scale of the paint in progress. */
struct AxisSet
{
    AxisSet (const Axis& horizontal, const Axis& left, const Axis& right) noexcept
        : x (horizontal), y1 (left), y2 (right) {}

    /** Whether both put every value on the same physical pixel: paths built on one of
        them serve the other. */
    bool sameScale (const AxisSet& other) const noexcept
    {
        return renderScale == other.renderScale && x.sameMapping (other.x) && y1.sameMapping (other.y1) && y2.sameMapping (other.y2);
    }

    float renderScale = 1.0f;   // physical pixels per logical pixel; set by each paint
    Axis x, y1, y2;
};
