#include "InscribedTriangle.h"

#include <cmath>

juce::Path InscribedTriangle::create (juce::Point<float> centre, float radius, Direction direction)
{
    // The two corners beside the tip lie 120 degrees round from it: half a side off the
    // axis through the tip, half a radius behind the centre.
    const auto halfSide = radius * std::sqrt (3.0f) / 2.0f;
    const auto behind = radius / 2.0f;
    const auto cx = centre.x, cy = centre.y;

    juce::Path triangle;

    switch (direction)
    {
        case pointingLeft:  triangle.addTriangle (cx - radius, cy, cx + behind, cy - halfSide, cx + behind, cy + halfSide); break;
        case pointingRight: triangle.addTriangle (cx - behind, cy - halfSide, cx - behind, cy + halfSide, cx + radius, cy); break;
        case pointingDown:  triangle.addTriangle (cx - halfSide, cy - behind, cx + halfSide, cy - behind, cx, cy + radius); break;
    }

    return triangle;
}
