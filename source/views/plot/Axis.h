#pragma once

/** A mapping between values (Hz, dB, degrees, seconds, amplitude) and logical pixels,
    linear or linear in the base-10 logarithm of the value.

    On a vertical axis pixelEnd is the smaller coordinate, since values grow upward.
    Callers that draw multiply the pixel coordinates by their AxisSet's renderScale.
*/
class Axis
{
public:
    Axis() = default;
    Axis (int pixelStart, int pixelEnd, float valueStart, float valueEnd, bool logScale, int gridStep = 1) noexcept;
    virtual ~Axis() = default;

    Axis (const Axis&) = default;
    Axis& operator= (const Axis&) = default;

    /** The logical pixel coordinate of a value, not rounded. A logarithmic axis maps
        only positive values. */
    float valueToPixel (float value) const noexcept;

    /** The value at a logical pixel coordinate. */
    float pixelToValue (float pixel) const noexcept;

    /** Whether both map every value to the same pixel: the same ends and kind of scale. */
    bool sameMapping (const Axis& other) const noexcept;

    int pixelStart = 0;
    int pixelEnd = 100;
    float valueStart = 0.0f;
    float valueEnd = 1.0f;
    bool logScale = false;
    int gridStep = 1;     // base step of the level grid in the axis's unit; at least 1

private:
    float scaled (float value) const noexcept;
    float slope() const noexcept;
    float offset (float slopeToUse) const noexcept;
};
