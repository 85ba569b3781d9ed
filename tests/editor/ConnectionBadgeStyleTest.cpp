/*
 * Checks that ConnectionBadgeStyle::apply sets a Badge's text, background and text colour for each
 * connection state. States 3 and -1 get empty text and a fully transparent background.
 */
#include "editor/ConnectionBadgeStyle.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

TEST (ConnectionBadgeStyle, EachStateHasItsTextAndColour)
{
    struct Case { int state; const char* text; juce::Colour background; juce::uint32 argb; };
    const Case cases[] = {
        { 0, "Idle",                      juce::Colours::red.darker (0.2f),      0xffd40000 },
        { 1, "Wait for opposit instance", juce::Colours::orange.darker (0.2f),   0xffd48900 },
        { 2, "Connected",                 juce::Colours::green.brighter (0.2f),  0xff2a952a },
        { 3, "",                          juce::Colour (0x00000000),             0x00000000 },
        { -1, "",                         juce::Colour (0x00000000),             0x00000000 },
    };

    for (const auto& c : cases)
    {
        // The starting text and colours differ from every expected result, so any field that apply
        // leaves unchanged fails a check.
        Badge badge ("old", juce::Colours::blue, juce::Colours::black);
        badge.setBounds (0, 0, 400, 20);
        ConnectionBadgeStyle::apply (badge, c.state);

        EXPECT_EQ (badge.text, c.text) << c.state;
        EXPECT_EQ (badge.backgroundColour, c.background) << c.state;
        // Comparing the raw ARGB as well pins the exact values that darker and brighter produce.
        EXPECT_EQ (badge.backgroundColour.getARGB(), c.argb) << c.state;
        EXPECT_EQ (badge.textColour, juce::Colours::white);

        // Left of the centred text the badge shows its background.
        ComponentSnapshot snapshot (badge);
        // Pixel (3, 10) is at the left edge, halfway down the 20-high badge, which the centred
        // text in a 400-wide badge does not reach.
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (3, 10), c.background)) << c.state;
    }
}
