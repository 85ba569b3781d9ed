/*
 * Turns mouse positions beside the plot's two vertical axes into handle codes, and vertical drags
 * of those handles into new whole-number axis ranges. handleRect places every handle from the x
 * positions of the values 20 and 20000 and the y1 axis's start and end pixels, scaled by zoom
 * times render scale. pressCode first finds the strip a point lies in and then tests that strip's
 * rectangles, while hoverCode reuses that strip test but accepts only the two ends. draggedRange
 * always works from the axis as it was at mouse-down, so the result depends only on the total dy.
 */
#include "AxisHandles.h"

#include <cmath>

namespace
{
    // Inclusive at both edges, so a point exactly on a strip boundary still counts.
    bool inStrip (float x, float left, float right) noexcept
    {
        return x >= left && x <= right;
    }

    // Truncation of a value that a broken axis may have made huge.
    double truncated (double v) noexcept
    {
        return std::isfinite (v) ? std::trunc (juce::jlimit (-1.0e9, 1.0e9, v)) : 0.0;
    }

    // Rounds to the nearest whole value after clamping to +-1e9, and maps any non-finite value to
    // 0.
    float whole (double v) noexcept
    {
        return std::isfinite (v) ? (float) std::round (juce::jlimit (-1.0e9, 1.0e9, v)) : 0.0f;
    }
}

juce::Rectangle<float> AxisHandles::handleRect (int code, const AxisSet& axes, float z) noexcept
{
    const auto s = axes.renderScale;
    const auto zs = z * s;
    // Left handles end 5 scaled pixels before the x of value 20 and are 25 wide; right handles
    // start 5 past the x of 20000.
    const auto x = code < 10 ? axes.x.valueToPixel (20.0f) * s - 30.0f * zs
                             : axes.x.valueToPixel (20000.0f) * s + 5.0f * zs;
    const auto width = 25.0f * zs;
    const auto bottom = (float) axes.y1.pixelStart * s;
    const auto top = (float) axes.y1.pixelEnd * s;

    // The end handles are 10 high and centred on the axis's start and end pixels; the middle fills
    // the gap between them, and takes zero height when the axis is too short to leave one.
    switch (code % 10)
    {
        case 1:  return { x, bottom - 5.0f * zs, width, 10.0f * zs };
        case 2:  return { x, top - 5.0f * zs, width, 10.0f * zs };
        case 4:
        {
            const auto from = top + 5.0f * zs, to = bottom - 5.0f * zs;
            const auto upper = std::min (from, to);
            return { x, upper, width, to - upper };
        }
        default: return {};
    }
}

int AxisHandles::hoverCode (juce::Point<float> p, const AxisSet& axes, float z) noexcept
{
    // Only the strip result is used here; pressCode's own return value is ignored.
    int strip = -1;
    pressCode (p, axes, z, strip);

    // Hovering picks out the ends only; the middle shows as both of them while dragged.
    if (strip < 0)
        return none;

    const auto offset = strip * 10;

    for (const auto end : { 1, 2 })
        if (handleRect (offset + end, axes, z).contains (p))
            return offset + end;

    return none;
}

int AxisHandles::pressCode (juce::Point<float> p, const AxisSet& axes, float z, int& strip) noexcept
{
    const auto s = axes.renderScale;
    const auto zs = z * s;
    const auto left = axes.x.valueToPixel (20.0f) * s;
    const auto right = axes.x.valueToPixel (20000.0f) * s;

    strip = inStrip (p.x, left - 30.0f * zs, left - 5.0f * zs) ? 0
          : inStrip (p.x, right + 5.0f * zs, right + 30.0f * zs) ? 1
          : -1;

    if (strip < 0)
        return none;

    const auto offset = strip * 10;

    for (const auto part : { 4, 1, 2 })
        if (handleRect (offset + part, axes, z).contains (p))
            return offset + part;

    return none;
}

AxisHandles::ValueRange AxisHandles::draggedRange (int code, const Axis& snapshot, float dy, bool fine) noexcept
{
    const auto s0 = (double) snapshot.valueStart, s1 = (double) snapshot.valueEnd;
    const auto pixels = (double) (snapshot.pixelEnd - snapshot.pixelStart);
    const auto limit = (double) rangeLimit;
    double a = s0, b = s1;

    // k is pixels per value unit and is negative when pixelEnd lies above pixelStart. For example,
    // start pixel 400, end pixel 100 and range -100..0 give k = -3, so dy 30 shifts both ends by
    // +10.
    if (code % 10 == 4)
    {
        // The range follows the mouse; at a limit it stops and keeps its span.
        const auto k = pixels / (s1 - s0);

        if (! std::isfinite (k) || k == 0.0)
            return { snapshot.valueStart, snapshot.valueEnd };

        a = s0 - dy / k;

        if (a < -limit)
        {
            a = -limit;
            // Pins a at -200 and moves b by the same whole number of pixels. With k = -3 and range
            // -190..-90, that is -30 pixels, giving -200..-100 with the span kept.
            b = s1 - truncated ((s0 + limit) * k) / k;
        }
        else
        {
            b = s1 - dy / k;

            if (b > limit)
            {
                a = s0 - truncated ((s1 - limit) * k) / k;
                b = limit;
            }
        }
    }
    else
    {
        // A drag over the whole plot height moves an end by 200, or by 50 with Ctrl.
        const auto k = pixels / (fine ? 50.0 : 200.0);

        if (k == 0.0)
            return { snapshot.valueStart, snapshot.valueEnd };

        if (code % 10 == 1)
        {
            a = s0 + dy / k;
            // The lower end stays at least 1 below the upper end, and the upper end at least 1
            // above the lower.
            a = a < -limit ? -limit : std::min (a, s1 - 1.0);
        }
        else
        {
            b = s1 + dy / k;
            b = b > limit ? limit : std::max (b, s0 + 1.0);
        }
    }

    // A range narrower than 1 may round to no width at all, which has no scale.
    if (whole (a) == whole (b))
        return { snapshot.valueStart, snapshot.valueEnd };

    return { whole (a), whole (b) };
}
