#pragma once

#include "controls/Badge.h"

/** How the pairing badge shows a connection state: "Idle" in red, "Wait for opposit
    instance" in orange, "Connected" in green, and nothing for a state it does not know.
*/
struct ConnectionBadgeStyle
{
    juce::String text;
    juce::Colour backgroundColour;

    static ConnectionBadgeStyle forState (int connectionState);

    /** Writes the style into the badge (white text) and repaints it. */
    static void apply (Badge&, int connectionState);
};
