/*
 * These tests drive ButtonWithProgressIndicator through progressChanged, its look-and-feel's
 * markers and synthetic mouse presses, then check its text, markers and rendered pixels through
 * ComponentSnapshot. Bar width and colour follow the progress value, with its sign choosing blue
 * or maroon. Several markers stack as bars from top to bottom. Pressing changes only the
 * background. The font scale follows the zoom of the CommonBarModelComponent holding the button.
 */
#include "controls/ButtonWithProgressIndicator.h"
#include "controls/ColourPalette.h"
#include "support/CommonBarModelComponent.h"
#include "support/ComponentSnapshot.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

TEST (ButtonWithProgressIndicator, ReadsItsIdleTextAtTheEndsAndItsBusyTextBetween)
{
    struct Case { double progress; const char* text; };

    // Only exactly 0 and exactly 1 give the idle text; values just inside the ends and values
    // outside 0 to 1 all read as busy.
    const Case cases[] =
    {
        { 0.0,   "Analyze" },
        { 1.0,   "Analyze" },
        { 0.5,   "Analyzing ..." },
        { 1e-9,  "Analyzing ..." },
        { 0.999, "Analyzing ..." },
        { 1.2,   "Analyzing ..." },
        { -0.3,  "Analyzing ..." },
    };

    ButtonWithProgressIndicator button ("Analyze", "Analyzing ...");
    EXPECT_EQ (button.getButtonText(), "Analyze");
    // A new button starts with a single 0 marker, which matches its idle text.
    EXPECT_EQ (button.lookAndFeel.markers, juce::Array<double> { 0.0 });

    for (const auto& c : cases)
    {
        button.progressChanged (c.progress);
        EXPECT_EQ (button.getButtonText(), juce::String (c.text)) << "progress " << c.progress;
        // Each call replaces the markers with the one new value instead of appending, so the array
        // holds one entry throughout the loop.
        EXPECT_EQ (button.lookAndFeel.markers, juce::Array<double> { c.progress });
    }
}

TEST (ButtonWithProgressIndicator, BarColourAndWidthFollowTheProgress)
{
    // 100 x 24: W = 99, H = 23; one bar from x = 0.5, (W - 0.5) x |progress| wide but at
    // most W, from y = 1 to y = 23. Counted are the pixels the bar covers fully.
    const auto blue = juce::Colour (0xff1e90ff);
    const auto maroon = juce::Colour (0xff800000);

    struct Case { double progress; juce::Colour colour; int fullColumns; };

    // Trace for 0.5: the bar runs from 0.5 to 0.5 + 49.25 = 49.75, so columns 1 to 48 are fully
    // covered, giving 48. Column 0 is cut at 0.5 and column 49 at 49.75. A negative progress uses
    // its magnitude in maroon.
    const Case cases[] =
    {
        { 0.5,  blue,   48 },   // 49.25 wide: right edge 49.75
        { 1.0,  blue,   98 },   // 98.5: right edge 99
        { 1.2,  blue,   98 },   // clamped to W = 99: right edge 99.5
        { -0.5, maroon, 48 },
        { 0.0,  blue,    0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("progress " + std::to_string (c.progress));
        // The empty texts keep glyphs out of the counted pixels.
        ButtonWithProgressIndicator button ({}, {});   // no text over the bar
        button.setBounds (0, 0, 100, 24);
        button.progressChanged (c.progress);

        const ComponentSnapshot snapshot (button);
        snapshot.saveForReview ("ProgressButton " + juce::String (c.progress));

        const auto isBar = ComponentSnapshot::near (c.colour);
        // Row 12 lies mid-height, so only the bar's width decides this count.
        EXPECT_EQ (snapshot.count ({ 0, 12, 100, 1 }, isBar), c.fullColumns);
        EXPECT_EQ (snapshot.count ({ 0, 12, 100, 1 }, ComponentSnapshot::near (c.colour == blue ? maroon : blue)), 0);

        // Column 20 lies inside any bar of 0.5 or more, and its full rows are 1 to 22.
        if (c.fullColumns > 0)
            EXPECT_EQ (snapshot.count ({ 20, 0, 1, 24 }, isBar), 22);   // rows 1 to 22

        // Beyond the bar the button's own colour shows.
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (97, 12), c.fullColumns == 98 ? c.colour : themeButtonColour));
    }
}

TEST (ButtonWithProgressIndicator, MarkersStackFromTheTopWithHalfPixelGaps)
{
    // 25 high: H = 24, b = 11.25; bars from y = 1 to 12.25 and 12.75 to 24.
    ButtonWithProgressIndicator button ({}, {});
    button.setBounds (0, 0, 100, 25);
    // The markers are set directly, without progressChanged, to draw two bars. Each one is blue
    // for a positive value and maroon for a negative one.
    button.lookAndFeel.markers = { 0.5, -0.5 };

    const ComponentSnapshot snapshot (button);
    const auto blueRows = snapshot.count ({ 20, 0, 1, 25 }, ComponentSnapshot::near (juce::Colour (0xff1e90ff)));
    const auto maroonRows = snapshot.count ({ 20, 0, 1, 25 }, ComponentSnapshot::near (juce::Colour (0xff800000)));

    EXPECT_EQ (blueRows, 11);     // rows 1 to 11
    EXPECT_EQ (maroonRows, 11);   // rows 13 to 23
    // Row 1 takes the first marker's colour and row 23 the last's, so the stacking follows the
    // array's order.
    EXPECT_TRUE (ComponentSnapshot::near (juce::Colour (0xff1e90ff)) (snapshot.getPixel (20, 1)));
    EXPECT_TRUE (ComponentSnapshot::near (juce::Colour (0xff800000)) (snapshot.getPixel (20, 23)));
}

TEST (ButtonWithProgressIndicator, PressedBackgroundIsContrastedAndTheBarUnchanged)
{
    ButtonWithProgressIndicator button ({}, {});
    button.setBounds (0, 0, 100, 24);
    button.setVisible (true);
    button.progressChanged (0.5);

    SyntheticMouse mouse (button);
    mouse.enter ({ 50, 12 });
    mouse.down ({ 50, 12 });
    // Stops here if the press did not register, since the checks below expect the pressed
    // background.
    ASSERT_TRUE (button.isDown());

    const ComponentSnapshot snapshot (button);
    const auto base = themeButtonColour.withMultipliedSaturation (0.9f);
    // Column 80 lies beyond the bar's right edge at 49.75, so it shows the pressed background.
    EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (80, 12), base.contrasting (0.2f)));
    EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (20, 12), juce::Colour (0xff1e90ff)));

    mouse.up ({ 50, 12 });
}

TEST (ButtonWithProgressIndicator, FontScaleFollowsTheZoomAfterLayout)
{
    for (int percent : { 100, 150, 200 })
    {
        SCOPED_TRACE (std::to_string (percent) + " percent");
        CommonBarModelComponent editor (percent);
        ButtonWithProgressIndicator button ("Analyze", "Analyzing ...");
        editor.addAndMakeVisible (button);
        button.setBounds (0, 0, 200, 100);

        EXPECT_FLOAT_EQ (button.lookAndFeel.scaleFactor, (float) percent / 100.0f);
        // At 100, 150 and 200 percent the expected heights are 16, 24 and 32.
        EXPECT_FLOAT_EQ (button.getLookAndFeel().getTextButtonFont (button, 100).getHeight(), 16.0f * (float) percent / 100.0f);
    }
}
