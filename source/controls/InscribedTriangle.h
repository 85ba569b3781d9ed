#pragma once

#include <juce_graphics/juce_graphics.h>

/** The arrow that the drawn buttons and the combo boxes show: an equilateral triangle
    inscribed in a circle, its tip on the circle in the direction it points and the
    opposite side perpendicular to that direction.
*/
struct InscribedTriangle
{
    enum Direction { pointingLeft, pointingRight, pointingDown };

    static juce::Path create (juce::Point<float> centre, float radius, Direction);
};
