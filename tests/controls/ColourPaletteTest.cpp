/*
 * Checks every palette constant against a fixed ARGB value. Derived entries are also rebuilt from
 * their base with juce::Colour::brighter, so a changed base or amount shows up as a mismatch. Two
 * entries are also compared with named JUCE colours.
 */
#include "controls/ColourPalette.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
    // One row per palette constant, giving both its literal value and, for derived entries, the
    // rule that produces it.
    struct PaletteEntry
    {
        const char* name;
        juce::Colour constant;
        juce::uint32 argb;
        const juce::Colour* base;   // nullptr for a base value
        float amount;
        int times;                  // how often the base is brightened by the amount
    };
}

TEST (ColourPalette, EveryEntryHasItsValueAndDerivedOnesFollowJucesBrighteningRule)
{
    const PaletteEntry entries[] =
    {
        { "background",      themeBackgroundColour,      0xff1f1f1f, nullptr,                 0.0f, 0 },
        { "button",          themeButtonColour,          0xff333333, &themeBackgroundColour,  0.1f, 1 },
        { "button on",       themeButtonOnColour,        0xff525252, &themeBackgroundColour,  0.3f, 1 },
        { "text",            themeTextColour,            0xfff0f8ff, nullptr,                 0.0f, 0 },
        { "accent",          themeAccentColour,          0xff00aeef, nullptr,                 0.0f, 0 },
        { "accent bright",   themeAccentBrightColour,    0xff7cd5f6, &themeAccentColour,      0.4f, 2 },
        { "highlight",       themeHighlightColour,       0xffffff00, nullptr,                 0.0f, 0 },
        { "highlight light", themeHighlightLightColour,  0xffffff48, &themeHighlightColour,   0.4f, 1 },
        { "highlight bright",themeHighlightBrightColour, 0xffffff7c, &themeHighlightColour,   0.4f, 2 },
        { "steel blue",      themeSteelBlueColour,       0xff4d87a3, nullptr,                 0.0f, 0 },
        { "icon on",         svgButtonOnColour,          0xff00afff, nullptr,                 0.0f, 0 },
    };

    for (const auto& entry : entries)
    {
        SCOPED_TRACE (entry.name);
        EXPECT_EQ (entry.constant.getARGB(), entry.argb);

        // Base entries are checked only against their literal value.
        if (entry.base != nullptr)
        {
            auto derived = *entry.base;

            // Brightening is applied repeatedly: "accent bright" is accent.brighter (0.4).brighter
            // (0.4), which the test does not treat as the same as a single brighter (0.8).
            for (int i = 0; i < entry.times; ++i)
                derived = derived.brighter (entry.amount);

            EXPECT_EQ (entry.constant, derived);
        }
    }

    // The named JUCE colours the palette takes over.
    EXPECT_EQ (themeTextColour, juce::Colours::aliceblue);
    EXPECT_EQ (themeHighlightColour, juce::Colours::yellow);
}
