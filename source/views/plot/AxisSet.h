#pragma once

#include "Axis.h"

/** A view's three axes and the rendering scale of the paint in progress. */
struct AxisSet
{
    AxisSet (const Axis& horizontal, const Axis& left, const Axis& right) noexcept
        : x (horizontal), y1 (left), y2 (right) {}

    float renderScale = 1.0f;   // physical pixels per logical pixel; set by each paint
    Axis x, y1, y2;
};
