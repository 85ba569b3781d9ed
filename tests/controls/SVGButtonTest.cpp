/*
 * Tests SVGButton by rendering buttons made from serialised JUCE paths and IconPaths icons into
 * ComponentSnapshots and reading pixels, and by driving clicks and hover through SyntheticMouse.
 * squareData and triangleData build their test shapes once into static MemoryBlocks. makeButton
 * passes those bytes, with optional on image, background and outline colours, to each new button.
 * The IconPaths tests check each icon's stored data, bounds, holes and mirror symmetry, then
 * render a sheet of every icon off and on.
 */
#include "controls/ColourPalette.h"
#include "controls/SVGButton.h"
#include "resources/IconPaths.h"
#include "support/ComponentSnapshot.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
    // Writes the path in JUCE's binary path format, the format loadPathFromData reads back.
    juce::MemoryBlock storedPath (const juce::Path& path)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        path.writePathToStream (out);
        return block;
    }

    /** A square image: filled 10 x 10, fitted into a 40 x 40 button with a 4-pixel indent
        it covers (4, 4) to (36, 36). */
    const juce::MemoryBlock& squareData()
    {
        // Built on first call; the static keeps the bytes alive for the whole run, so buttons
        // given only a raw pointer and size never see them freed.
        static const auto block = []
        {
            juce::Path square;
            square.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
            return storedPath (square);
        }();
        return block;
    }

    /** A triangle over the square's top-left half, for an own "on" image. */
    const juce::MemoryBlock& triangleData()
    {
        static const auto block = []
        {
            juce::Path triangle;
            triangle.addTriangle (0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 10.0f);
            return storedPath (triangle);
        }();
        return block;
    }

    // Background and outline default to transparent black, which the background test shows draws
    // neither; the last constructor argument, white, is the colour the off image shows.
    std::unique_ptr<SVGButton> makeButton (bool withOnImage, juce::Colour background = juce::Colour (0x00000000),
                                           juce::Colour outline = juce::Colour (0x00000000))
    {
        // Without an own on image, nullptr and size 0 are passed in its place.
        auto button = std::make_unique<SVGButton> ("Test", squareData().getData(), (int) squareData().getSize(),
                                                   withOnImage ? triangleData().getData() : nullptr,
                                                   withOnImage ? (int) triangleData().getSize() : 0,
                                                   background, outline, juce::Colours::white);
        button->setBounds (0, 0, 40, 40);
        return button;
    }
}

TEST (SVGButton, ImageColourFollowsToggleAndEnablement)
{
    const auto white = juce::Colours::white;
    const auto onBackground = juce::LookAndFeel_V4().findColour (juce::DrawableButton::backgroundOnColourId);

    struct Case { const char* name; bool ownOnImage, on, enabled; juce::Colour centre, lowerRight; };

    // Pixel (10, 10) maps to path point (1.5, 1.5), inside both square and triangle; (30, 30) maps
    // to (8.1, 8.1), inside the square but past the triangle's diagonal. So with an own on image
    // the lower right shows the on background, while without one the whole square takes
    // svgButtonOnColour. Disabled, the image keeps 0.4 of its alpha.
    const Case cases[] =
    {
        { "off",                false, false, true,  white,                             white },
        { "on",                 false, true,  true,  svgButtonOnColour,                 svgButtonOnColour },
        { "on, own image",      true,  true,  true,  white,                             onBackground },
        { "disabled",           false, false, false, white.withMultipliedAlpha (0.4f),  white.withMultipliedAlpha (0.4f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto button = makeButton (c.ownOnImage);
        button->setClickingTogglesState (true);
        button->setToggleState (c.on, juce::dontSendNotification);
        button->setEnabled (c.enabled);

        const ComponentSnapshot snapshot (*button);
        snapshot.saveForReview (juce::String ("SVGButton ") + c.name);

        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (10, 10), c.centre, 2));
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (30, 30), c.lowerRight, 2));
        // Pixel (1, 1) lies outside the 4-pixel indent, so it shows only the background: the on
        // background when toggled, otherwise nothing.
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (1, 1), c.on ? onBackground : juce::Colour (0x00000000)));
    }
}

TEST (SVGButton, BackgroundAndOutlineOnlyWhenNotTransparentBlack)
{
    const auto red = juce::Colour (0xffff0000), green = juce::Colour (0xff00ff00);

    struct Case { juce::Colour background, outline; juce::Colour edge, inside; };

    // Pixel (0, 20) lies on the outline, (2, 20) just inside it and (20, 20) on the image. Where
    // both are set the outline wins at the edge, and the background shows inside. A fully
    // transparent white background leaves both pixels clear, like transparent black.
    const Case cases[] =
    {
        { juce::Colour (0x00000000), juce::Colour (0x00000000), juce::Colour (0x00000000), juce::Colour (0x00000000) },
        { red,                       juce::Colour (0x00000000), red,                       red },
        { red,                       green,                     green,                     red },
        { juce::Colour (0x00000000), green,                     green,                     juce::Colour (0x00000000) },
        { juce::Colour (0x00ffffff), juce::Colour (0x00000000), juce::Colour (0x00000000), juce::Colour (0x00000000) },
    };

    for (const auto& c : cases)
    {
        auto button = makeButton (false, c.background, c.outline);
        const ComponentSnapshot snapshot (*button);
        SCOPED_TRACE ("background 0x" + c.background.toString() + ", outline 0x" + c.outline.toString());

        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (0, 20), c.edge));
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (2, 20), c.inside));
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (20, 20), juce::Colours::white));
    }
}

TEST (SVGButton, PaintFunctionPaintsOverBackgroundAndOutline)
{
    auto button = makeButton (false, juce::Colour (0xffff0000), juce::Colour (0xff00ff00));
    std::vector<std::pair<bool, bool>> calls;
    // Paints a blue strip over the left 3 columns; blue on the outline pixel shows it runs after
    // background and outline, and the green right edge shows the outline itself is still drawn.
    button->paintFunction = [&] (juce::Graphics& g, bool highlighted, bool down)
    {
        calls.emplace_back (highlighted, down);
        g.setColour (juce::Colours::blue);
        g.fillRect (0, 0, 3, 40);
    };

    const ComponentSnapshot snapshot (*button);
    EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (0, 20), juce::Colours::blue));
    EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (2, 20), juce::Colours::blue));
    EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (39, 20), juce::Colour (0xff00ff00)));
    // One call for one paint, with neither highlighted nor down, since no mouse is involved.
    EXPECT_EQ (calls, (std::vector<std::pair<bool, bool>> { { false, false } }));
}

TEST (SVGButton, ClickReachesTheModifiersCallbackBeforeOnClick)
{
    struct Case { juce::ModifierKeys mods; bool shift; };

    // Shift is added to the left button in one case, so the modifiers callback must see it there
    // and not in the other.
    for (const auto& c : { Case { juce::ModifierKeys (SyntheticMouse::left | juce::ModifierKeys::shiftModifier), true },
                           Case { juce::ModifierKeys (SyntheticMouse::left), false } })
    {
        auto button = makeButton (false);
        button->setVisible (true);
        std::vector<std::string> calls;
        button->onClickWithModifiers = [&] (const juce::ModifierKeys& mods)
        {
            calls.push_back (mods.isShiftDown() ? "modifiers with shift" : "modifiers");
        };
        button->onClick = [&] { calls.push_back ("click"); };

        SyntheticMouse mouse (*button);
        mouse.enter ({ 20, 20 });
        mouse.click ({ 20, 20 }, c.mods);

        // The modifiers callback fires before onClick, once each.
        EXPECT_EQ (calls, (std::vector<std::string> { c.shift ? "modifiers with shift" : "modifiers", "click" }));
    }
}

TEST (SVGButton, ReportsHoverAfterTheButtonsOwnHandling)
{
    auto button = makeButton (false);
    button->setVisible (true);
    std::vector<std::pair<bool, juce::Button::ButtonState>> reports;
    // The state is read as the callback fires, so buttonOver on enter and buttonNormal on exit
    // show the button had already updated itself.
    button->onMouseEnterExit = [&] (bool entered) { reports.emplace_back (entered, button->getState()); };

    SyntheticMouse mouse (*button);
    mouse.enter ({ 20, 20 });
    mouse.exit ({ 60, 20 });

    EXPECT_EQ (reports, (std::vector<std::pair<bool, juce::Button::ButtonState>> {
                            { true, juce::Button::buttonOver }, { false, juce::Button::buttonNormal } }));
}

namespace
{
    struct Icon { const char* name; IconPaths::Icon icon; };

    // One entry per icon with a readable name for traces; the static_assert in the first IconPaths
    // test ties the count to IconPaths::numIcons.
    const Icon icons[] =
    {
        { "Config",             IconPaths::config },
        { "Undo",               IconPaths::undo },
        { "Redo",               IconPaths::redo },
        { "BypassTotal",        IconPaths::bypassTotal },
        { "SpotHelp",           IconPaths::spotHelp },
        { "Close",              IconPaths::close },
        { "Latency Correction", IconPaths::latencyCorrection },
        { "Match Gain",         IconPaths::matchGain },
        { "Mute out",           IconPaths::muteOut },
        { "Mute out (on)",      IconPaths::muteOutOn },
        { "Phase invert",       IconPaths::phaseInvert },
        { "Normal mode",        IconPaths::oscilloscopeNormal },
        { "Envelope mode",      IconPaths::oscilloscopeEnvelope },
    };

    std::unique_ptr<SVGButton> makeIconButton (IconPaths::Icon icon)
    {
        auto button = std::make_unique<SVGButton> ("icon", icon);
        button->setBounds (0, 0, 64, 64);
        return button;
    }
}

TEST (IconPaths, EveryIconLoadsAndCoversAReasonableShareOfItsButton)
{
    // Stops the build when IconPaths gains or loses an icon and this table does not follow.
    static_assert (std::size (icons) == IconPaths::numIcons);

    for (const auto& icon : icons)
    {
        SCOPED_TRACE (icon.name);
        const auto& data = IconPaths::getPathData (icon.icon);
        // A second call must return the same object, so the data is not rebuilt on every call.
        EXPECT_EQ (&data, &IconPaths::getPathData (icon.icon));   // built once

        juce::Path loaded;
        loaded.loadPathFromData (data.getData(), data.getSize());
        const auto bounds = loaded.getBounds();
        // Icon paths are laid out in a 100 x 100 box and must span more than half its width and 30
        // % of its height.
        EXPECT_TRUE (juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 100.0f).contains (bounds)) << bounds.toString();
        EXPECT_GT (bounds.getWidth(), 50.0f);
        EXPECT_GT (bounds.getHeight(), 30.0f);

        // 56 x 56 pixels inside the edge indent: a drawn icon, neither a speck nor a block.
        const auto button = makeIconButton (icon.icon);
        // Counts painted pixels over the whole button; the bounds work out to 3136 / 10 = 313 and
        // 3136 x 3 / 4 = 2352.
        const auto inked = ComponentSnapshot (*button).count ({ 0, 0, 64, 64 }, ComponentSnapshot::painted);
        EXPECT_GT (inked, 56 * 56 / 10);
        EXPECT_LT (inked, 56 * 56 * 3 / 4);
    }
}

TEST (IconPaths, HolesAndCrossingsFollowTheShapes)
{
    // Spots in the 100 x 100 drawing box that each shape fills or leaves open.
    struct Case { IconPaths::Icon icon; juce::Point<float> filled, open; };

    const Case cases[] =
    {
        { IconPaths::config,      { 50, 10 }, { 50, 50 } },   // a tooth, the hole
        { IconPaths::close,       { 50, 50 }, { 50, 20 } },   // the X's centre, inside the ring
        { IconPaths::close,       { 50,  6 }, { 50, 16 } },   // the ring, inside it
        { IconPaths::phaseInvert, { 50, 50 }, { 42, 42 } },   // the stroke through the hole, the hole
        { IconPaths::phaseInvert, { 71, 29 }, { 50, 85 } },   // where the stroke crosses the ring, outside
        { IconPaths::bypassTotal, { 50, 20 }, { 50, 54 } },
        { IconPaths::muteOutOn,   { 30, 50 }, { 80, 80 } },
    };

    for (const auto& c : cases)
    {
        // Path::contains follows the path's fill rule, so holes read as open.
        const auto path = IconPaths::createPath (c.icon);
        EXPECT_TRUE (path.contains (c.filled)) << c.icon << " at " << c.filled.toString();
        EXPECT_FALSE (path.contains (c.open)) << c.icon << " at " << c.open.toString();
    }
}

TEST (IconPaths, RedoIsTheMirrorImageOfUndo)
{
    const auto undo = IconPaths::createPath (IconPaths::undo);
    const auto redo = IconPaths::createPath (IconPaths::redo);

    // Samples a 25 x 25 grid at 2, 6, ..., 98 and compares each undo point with its mirror across
    // x = 50 in redo.
    for (float y = 2.0f; y < 100.0f; y += 4.0f)
        for (float x = 2.0f; x < 100.0f; x += 4.0f)
            EXPECT_EQ (undo.contains (x, y), redo.contains (100.0f - x, y)) << x << ", " << y;

    // Undo's head is on the left.
    EXPECT_TRUE (undo.contains (20.0f, 28.0f));
    // The mirror check alone would also pass for two identical symmetric shapes; this spot shows
    // the two really differ.
    EXPECT_FALSE (redo.contains (20.0f, 28.0f));
}

TEST (IconPaths, SheetOfEveryIcon)
{
    // Every icon off and on, side by side, for a person to look at.
    constexpr int cell = 64;
    juce::Component sheet;
    // Two 64-pixel columns, off and on, with one row per icon.
    sheet.setSize (2 * cell, (int) std::size (icons) * cell);
    // The buttons are owned here; declared after the sheet, they are destroyed first and each
    // leaves the sheet as it goes.
    std::vector<std::unique_ptr<SVGButton>> buttons;

    for (size_t i = 0; i < std::size (icons); ++i)
    {
        for (bool on : { false, true })
        {
            auto button = makeIconButton (icons[i].icon);
            button->setClickingTogglesState (true);
            button->setToggleState (on, juce::dontSendNotification);
            button->setTopLeftPosition (on ? cell : 0, (int) i * cell);
            sheet.addAndMakeVisible (*button);
            buttons.push_back (std::move (button));
        }
    }

    const ComponentSnapshot snapshot (sheet);
    // Some white must appear, so at least one icon was drawn.
    EXPECT_GT (snapshot.count (sheet.getLocalBounds(), ComponentSnapshot::near (juce::Colours::white)), 0);
    snapshot.saveForReview ("IconSheet");
}
