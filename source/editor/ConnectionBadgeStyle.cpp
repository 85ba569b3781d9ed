/*
 * Maps a pairing connection state to the badge's label and background colour, and writes that
 * style into a Badge; apply takes its style from forState, so the two always agree.
 */
#include "ConnectionBadgeStyle.h"

#include "engine/pairing/ConnectionStatusListener.h"

ConnectionBadgeStyle ConnectionBadgeStyle::forState (int connectionState)
{
    switch (connectionState)
    {
        case connectionIdle:      return { "Idle", juce::Colour (0xffd40000) };                        // red, darker
        case connectionWaiting:   return { "Wait for opposit instance", juce::Colour (0xffd48900) };   // orange, darker
        case connectionConnected: return { "Connected", juce::Colour (0xff2a952a) };                   // green, brighter
        // An unknown state gets empty text on a fully transparent background, so apply leaves the
        // badge blank.
        default:                  return { {}, juce::Colour (0x00000000) };
    }
}

void ConnectionBadgeStyle::apply (Badge& badge, int connectionState)
{
    const auto style = forState (connectionState);

    badge.backgroundColour = style.backgroundColour;
    badge.textColour = juce::Colours::white;
    badge.text = style.text;
    badge.repaint();
}
