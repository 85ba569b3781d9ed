#pragma once

#include "views/plot/AxisSet.h"

#include <juce_graphics/juce_graphics.h>

/** The handles beside the spectrum plot's vertical axes, by which the mouse moves one
    end of an axis or the whole range.

    Codes: 1 the lower end of the left axis, 2 its upper end, 4 its middle; 11, 12
    and 14 the same on the right axis. Rectangles are in physical pixels, for a zoom z
    and the axes' rendering scale; they include their left and top edges and exclude
    their right and bottom ones.
*/
struct AxisHandles
{
    static constexpr int none = -1;
    static constexpr float rangeLimit = 200.0f;    // no end is dragged beyond +-200

    static juce::Rectangle<float> handleRect (int code, const AxisSet&, float zoom) noexcept;

    /** The handle the mouse hovers over at a physical point: 1, 2, 11, 12 or none. */
    static int hoverCode (juce::Point<float> physicalPoint, const AxisSet&, float zoom) noexcept;

    /** The handle a press at a physical point takes: 4, 1, 2 in the left strip (14,
        11, 12 in the right) or none in a strip; strip is 0 (left), 1 (right) or -1
        (outside both, where a press changes nothing). */
    static int pressCode (juce::Point<float> physicalPoint, const AxisSet&, float zoom, int& strip) noexcept;

    /** The whole-number range an axis gets when its handle is dragged dy logical
        pixels from where the drag began; fine steps while Ctrl is held. */
    struct ValueRange { float start, end; };
    static ValueRange draggedRange (int code, const Axis& atMouseDown, float dy, bool fine) noexcept;
};
