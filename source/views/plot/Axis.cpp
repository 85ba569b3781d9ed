/*
 * Maps values to pixels with one straight line, in the value itself or in its log10. The slope is
 * the pixel span over the scaled value span, and the offset puts valueStart at pixelStart.
 * valueToPixel applies that line and pixelToValue inverts it. Every call recomputes slope and
 * offset from the public fields, so any field change takes effect at once.
 */
#include "Axis.h"

#include <cmath>

Axis::Axis (int pixelStartToUse, int pixelEndToUse, float valueStartToUse, float valueEndToUse,
            bool logScaleToUse, int gridStepToUse) noexcept
    : pixelStart (pixelStartToUse), pixelEnd (pixelEndToUse),
      valueStart (valueStartToUse), valueEnd (valueEndToUse),
      logScale (logScaleToUse), gridStep (gridStepToUse)
{
}

// All in single precision: the grid and the curves must land on the same pixels.
float Axis::scaled (float value) const noexcept
{
    return logScale ? std::log10 (value) : value;
}

float Axis::slope() const noexcept
{
    // A range of no width divides by zero, so every mapping through this axis comes out infinite
    // or NaN.
    return (float) (pixelEnd - pixelStart) / (scaled (valueEnd) - scaled (valueStart));
}

float Axis::offset (float slopeToUse) const noexcept
{
    return (float) pixelStart - scaled (valueStart) * slopeToUse;
}

float Axis::valueToPixel (float value) const noexcept
{
    const auto s = slope();
    // For pixels 0 to 100 over 20 to 20000 Hz log: slope = 100 / (4.301 − 1.301) ≈ 33.3, and 2000
    // Hz maps to (3.301 − 1.301) × 33.3 ≈ 66.7.
    return scaled (value) * s + offset (s);
}

bool Axis::sameMapping (const Axis& other) const noexcept
{
    return pixelStart == other.pixelStart && pixelEnd == other.pixelEnd && valueStart == other.valueStart
        && valueEnd == other.valueEnd && logScale == other.logScale;
}

float Axis::pixelToValue (float pixel) const noexcept
{
    const auto s = slope();
    const auto u = (pixel - offset (s)) / s;
    // On a log axis the line is inverted in log space and then raised back to a value, in double
    // precision.
    return logScale ? (float) std::pow (10.0, (double) u) : u;
}
