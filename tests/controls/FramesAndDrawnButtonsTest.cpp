#include "controls/ColourPalette.h"
#include "controls/DownTriButton.h"
#include "controls/ExpansionButton.h"
#include "controls/FancyFrame.h"
#include "controls/SandwichLookAndFeel.h"
#include "controls/VerticalText.h"
#include "support/CommonBarModelComponent.h"
#include "support/ComponentSnapshot.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

TEST (FancyFrame, ContentAreaLiesBelowTheTitleBarAtTheZoom)
{
    struct Case { int percent; juce::Rectangle<int> frame; juce::Rectangle<int> expected; };

    const Case cases[] =
    {
        { 100, { 10, 20, 200, 100 }, { 12, 34, 196, 84 } },   // 12-pixel title bar
        { 125, { 10, 20, 200, 100 }, { 12, 37, 196, 81 } },   // 15
        { 200, { 10, 20, 200, 100 }, { 12, 46, 196, 72 } },   // 24
        { 100, {  0,  0, 100,   8 }, {  2, 10,  96,  0 } },   // the bar takes the whole frame
        { 200, {  0,  0,   3,  30 }, {  2, 26,   0,  2 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.percent) + " percent, frame " + c.frame.toString().toStdString());
        CommonBarModelComponent editor (c.percent);
        FancyFrame frame ("Port 1");
        editor.addAndMakeVisible (frame);
        frame.setBounds (c.frame);

        EXPECT_EQ (frame.getContentBounds(), c.expected);
    }
}

TEST (FancyFrame, TitleBarFillsTheTopOfTheOutline)
{
    struct Case { int percent; int barHeight; };

    for (const auto& c : { Case { 100, 12 }, Case { 200, 24 } })
    {
        SCOPED_TRACE (std::to_string (c.percent) + " percent");
        CommonBarModelComponent editor (c.percent);
        FancyFrame frame ({});
        editor.addAndMakeVisible (frame);
        frame.setBounds (0, 0, 200, 100);

        const ComponentSnapshot snapshot (frame);
        snapshot.saveForReview ("FancyFrame" + juce::String (c.percent));

        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (100, 0), themeTextColour));
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (100, c.barHeight - 1), themeTextColour));
        EXPECT_EQ (snapshot.getPixel (100, c.barHeight + 1).getAlpha(), 0);
        EXPECT_EQ (snapshot.getPixel (100, 50).getAlpha(), 0);

        // Outline down both sides, rounded off at the corners.
        EXPECT_GT (snapshot.getPixel (0, 50).getAlpha(), 0);
        EXPECT_GT (snapshot.getPixel (199, 50).getAlpha(), 0);
        EXPECT_EQ (snapshot.getPixel (0, 0).getAlpha(), 0);
    }
}

TEST (FancyFrame, TitleFontFollowsTheZoomAndLongTitlesEndInAnEllipsis)
{
    // The title's ink stays inside the bar at any zoom and is centred in it.
    for (int percent : { 100, 200 })
    {
        SCOPED_TRACE (std::to_string (percent) + " percent");
        CommonBarModelComponent editor (percent);
        FancyFrame frame ("Port 1");
        editor.addAndMakeVisible (frame);
        frame.setBounds (0, 0, 200, 100);

        const auto ink = ComponentSnapshot (frame).boundsOf (ComponentSnapshot::near (juce::Colours::black, 60));
        const auto bar = 12 * percent / 100;
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_LE (ink.getBottom(), bar);
        EXPECT_NEAR (ink.getCentreX(), 100, 3);
        EXPECT_GT (ink.getHeight(), 9 * percent / 100 / 3);   // capital letters of a 9 x zoom font
    }

    // Too long for the bar: it ends in an ellipsis, whose dots sit low, where a cut-off
    // capital would reach the full height of the text.
    CommonBarModelComponent editor (200);
    FancyFrame frame (juce::String::repeatedString ("W", 40));
    editor.addAndMakeVisible (frame);
    frame.setBounds (0, 0, 120, 60);

    const ComponentSnapshot snapshot (frame);
    snapshot.saveForReview ("FancyFrameLongTitle");
    const auto isInk = ComponentSnapshot::near (juce::Colours::black, 60);
    const auto ink = snapshot.boundsOf (isInk);
    ASSERT_FALSE (ink.isEmpty());

    int lastColumnsTop = ink.getBottom(), lastColumnsBottom = ink.getY();

    for (int y = ink.getY(); y < ink.getBottom(); ++y)
    {
        if (snapshot.count ({ ink.getRight() - 4, y, 4, 1 }, isInk) > 0)
        {
            lastColumnsTop = juce::jmin (lastColumnsTop, y);
            lastColumnsBottom = juce::jmax (lastColumnsBottom, y + 1);
        }
    }

    EXPECT_LT (lastColumnsBottom - lastColumnsTop, ink.getHeight() / 2);
    EXPECT_GE (lastColumnsTop, ink.getCentreY());
}

namespace
{
    /** Painted pixels of the triangle: white on the program's dark buttons. */
    int whiteIn (const ComponentSnapshot& snapshot, juce::Rectangle<int> area)
    {
        return snapshot.count (area, ComponentSnapshot::near (juce::Colours::white, 2));
    }
}

TEST (ExpansionButton, TrianglePointsLeftWhenOnAndRightWhenOff)
{
    // 40 x 40: centre (20, 20), r = 8; the triangle's base is 13.9 high and its tip 12 from the base.
    SandwichLookAndFeel lookAndFeel;

    struct Case { bool on; int baseColumn; int tipColumn; };

    for (const auto& c : { Case { true, 23, 12 }, Case { false, 16, 27 } })
    {
        SCOPED_TRACE (c.on ? "on" : "off");
        ExpansionButton button;
        button.setLookAndFeel (&lookAndFeel);
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setBounds (0, 0, 40, 40);

        const ComponentSnapshot snapshot (button);
        snapshot.saveForReview (c.on ? "ExpansionButtonOn" : "ExpansionButtonOff");

        const auto atBase = whiteIn (snapshot, { c.baseColumn, 0, 1, 40 });
        const auto atTip = whiteIn (snapshot, { c.tipColumn, 0, 1, 40 });
        EXPECT_NEAR (atBase, 2.0 * 11.5 * std::tan (juce::MathConstants<double>::pi / 6.0), 2.0);
        EXPECT_LE (atTip, 2);

        const auto background = lookAndFeel.findColour (c.on ? juce::TextButton::buttonOnColourId
                                                             : juce::TextButton::buttonColourId);
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (20, 3), background));

        // Left corners rounded, right corners square.
        EXPECT_LT (snapshot.getPixel (0, 0).getAlpha(), 128);
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (39, 0), background, 3));
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (39, 39), background, 3));

        button.setLookAndFeel (nullptr);
    }
}

TEST (ExpansionButton, HoveredOrDisabledBackground)
{
    SandwichLookAndFeel lookAndFeel;
    ExpansionButton button;
    button.setLookAndFeel (&lookAndFeel);
    button.setBounds (0, 0, 40, 40);

    button.setVisible (true);
    SyntheticMouse (button).enter ({ 20, 20 });
    EXPECT_TRUE (ComponentSnapshot::matches (ComponentSnapshot (button).getPixel (20, 3), themeButtonColour.brighter (0.1f)));
    SyntheticMouse (button).exit ({ 50, 20 });

    button.setEnabled (false);
    const ComponentSnapshot disabled (button);
    EXPECT_TRUE (ComponentSnapshot::matches (disabled.getPixel (20, 3), themeButtonColour.withMultipliedAlpha (0.5f), 2));

    button.setLookAndFeel (nullptr);
}

TEST (DownTriButton, TrianglePointsDownAndFadesWhenDisabled)
{
    // 40 x 40: corners at y = 16, tip at y = 28, base 13.9 wide.
    SandwichLookAndFeel lookAndFeel;
    const auto background = lookAndFeel.findColour (juce::TextButton::buttonColourId);
    const auto triangle = lookAndFeel.findColour (juce::TextButton::textColourOffId);

    struct Case { bool enabled; };

    for (const auto& c : { Case { true }, Case { false } })
    {
        SCOPED_TRACE (c.enabled ? "enabled" : "disabled");
        DownTriButton button;
        button.setLookAndFeel (&lookAndFeel);
        button.setEnabled (c.enabled);
        button.setBounds (0, 0, 40, 40);

        const ComponentSnapshot snapshot (button);
        snapshot.saveForReview (c.enabled ? "DownTriButton" : "DownTriButtonDisabled");

        // The background as the look-and-feel draws it (half alpha when disabled), the
        // triangle over it at half its own alpha when disabled.
        const auto alpha = c.enabled ? 1.0f : 0.5f;
        const auto expected = background.withMultipliedAlpha (alpha).overlaidWith (triangle.withMultipliedAlpha (alpha));
        const auto isTriangle = ComponentSnapshot::near (expected, 5);   // 8-bit premultiplied blending

        EXPECT_NEAR (snapshot.count ({ 0, 17, 40, 1 }, isTriangle), 13.9 * (28.0 - 17.5) / 12.0, 2.0);
        EXPECT_LE (snapshot.count ({ 0, 26, 40, 1 }, isTriangle), 2);
        EXPECT_EQ (snapshot.count ({ 0, 14, 40, 1 }, isTriangle), 0);
        EXPECT_TRUE (isTriangle (snapshot.getPixel (20, 20)));

        button.setLookAndFeel (nullptr);
    }
}

TEST (VerticalText, TurnsCounterClockwiseAndReadsUpward)
{
    // A text heavy at its start and light at its end: turned counter-clockwise, its start
    // is at the bottom of the area. Only where the ink lies is compared, never glyphs.
    const auto area = juce::Rectangle<float> (10.0f, 0.0f, 20.0f, 100.0f);
    juce::Image image (juce::Image::ARGB, 40, 100, true);
    {
        juce::Graphics g (image);
        drawVerticalText (g, "MMM.......", area, juce::Colours::white, juce::Font (14.0f));
    }

    const ComponentSnapshot snapshot (image);
    snapshot.saveForReview ("VerticalText");

    const auto ink = snapshot.boundsOf (ComponentSnapshot::painted);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_GT (ink.getHeight(), 3 * ink.getWidth());                       // laid out along the 100 pixels
    EXPECT_TRUE (area.toNearestInt().expanded (1).contains (ink));
    EXPECT_NEAR (ink.getCentreY(), 50, 20);

    const auto lowerHalf = snapshot.count ({ 0, 50, 40, 50 }, ComponentSnapshot::painted);
    const auto upperHalf = snapshot.count ({ 0, 0, 40, 50 }, ComponentSnapshot::painted);
    EXPECT_GT (lowerHalf, 2 * upperHalf);

    // Clockwise it would be the other way round; horizontally the ink would be wide.
    // The dots sit on the baseline, which a counter-clockwise turn puts at the right.
    const auto dotsRight = snapshot.count ({ 20, 0, 20, 44 }, ComponentSnapshot::painted);
    const auto dotsLeft = snapshot.count ({ 0, 0, 20, 44 }, ComponentSnapshot::painted);
    EXPECT_GT (dotsRight, 2 * dotsLeft);
}
