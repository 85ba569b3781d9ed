/*
 * Tests the signal-flow diagram: what a click or hover does on each hotspot in each analysis mode
 * and output mode, what it publishes to the group tables, the output context menu, where the
 * drawing lands at two zooms and two render scales, the usage text of a pre instance, and the
 * not-allowed cursor image. DiagramHost plays the editor window: it owns one SignalFlowDiagram,
 * passes it paint, mouse moves and mouse downs, and stores the diagram's callbacks (generator
 * click, output menu) in fields the tests read. GroupTables is a process-wide singleton, so
 * PostSettings and each test drain the pending command for testGroup first. A test can then read
 * the command its own action left with takeCommand, which also clears it.
 */
#include "controls/ColourPalette.h"
#include "editor/SignalFlowDiagram.h"
#include "engine/pairing/GroupTables.h"
#include "resources/NotAllowedCursor.h"
#include "support/CommonBarModelComponent.h"
#include "support/ComponentSnapshot.h"
#include "support/RecordingSpotHelp.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
    // The GroupTables slot every test in this file writes and reads.
    constexpr int testGroup = 6;

    /** Stands in for the window: owns the diagram and forwards paint and mouse to it, as
        the editor does, with the panels of a post window at its zoom. */
    class DiagramHost : public CommonBarModelComponent
    {
    public:
        // Builds a 900 x 420 design-unit window scaled by the zoom, with the five panel rectangles
        // scaled and rounded the same way. The diagram receives the address of help, so help must
        // be declared before diagram: members are constructed in declaration order.
        DiagramHost (SandwichParameterForSerialization& settings, int zoomPercent)
            : CommonBarModelComponent (zoomPercent),
              diagram (settings, *this, &help)
        {
            const auto zoom = (float) zoomPercent / 100.0f;
            setSize ((int) (900.0f * zoom), (int) (420.0f * zoom));

            // Scales a design rectangle and rounds it to pixels, e.g. at 200 % (2, 70, 177, 348)
            // becomes (4, 140, 354, 696).
            const auto scaled = [zoom] (int x, int y, int w, int h) { return (juce::Rectangle<float> ((float) x, (float) y, (float) w, (float) h) * zoom).toNearestInt(); };
            areas.selectorArea = scaled (2, 26, 177, 42);
            areas.diagramArea = scaled (2, 70, 177, 348);
            areas.headerArea = scaled (181, 26, 717, 22);
            areas.viewArea = scaled (181, 50, 717, 324);
            areas.modeArea = scaled (181, 376, 717, 42);

            // Counts clicks on the generator symbol instead of opening a generator editor, so a
            // test can check there was exactly one.
            diagram.onGeneratorSymbolClicked = [this] { ++generatorEditorShown; };
            // Goes to the real singleton, so tests can check groupInputSwitch and the command the
            // click queued for testGroup.
            diagram.publishInputSwitch = [] (bool toGenerator) { GroupTables::getInstance().publishInputSwitch (testGroup, toGenerator); };
            // Shows no popup: keeps a copy of the menu and its result callback, so a test can read
            // the items and call the result itself, even after the host is gone.
            diagram.launchOutputMenu = [this] (const juce::PopupMenu& menu, juce::Point<int>, std::function<void (int)> itemChosen)
            {
                openedMenu = std::make_unique<juce::PopupMenu> (menu);
                menuResult = std::move (itemChosen);
            };
        }

        // Only paint, mouse move and mouse down are forwarded, and these are all the diagram
        // events the tests use.
        void paint (juce::Graphics& g) override                { diagram.paint (g, areas); }
        void mouseMove (const juce::MouseEvent& e) override    { diagram.mouseMove (e); }
        void mouseDown (const juce::MouseEvent& e) override    { diagram.mouseDown (e); }

        RecordingSpotHelp help;
        SignalFlowDiagram diagram;
        SignalFlowDiagram::PanelAreas areas;
        // Stays 0 unless onGeneratorSymbolClicked ran.
        int generatorEditorShown = 0;
        // Null until the diagram asks for its output menu, so a null pointer means no right-click
        // menu was opened.
        std::unique_ptr<juce::PopupMenu> openedMenu;
        std::function<void (int)> menuResult;
    };

    // Settings of a post instance in testGroup, built fresh for each case.
    struct PostSettings : SandwichParameterForSerialization
    {
        PostSettings()
        {
            isPre = false;
            group = testGroup;
            // Drops any command a previous test left in the shared tables, so a later takeCommand
            // shows only what this test caused.
            GroupTables::getInstance().takeCommand (testGroup);
        }
    };

    // Hotspot centres are given at 100 %; the window's pixels are that centre times the zoom.
    juce::Point<float> centreOf (SignalFlowDiagram::Hotspot spot, float zoom)
    {
        return SignalFlowDiagram::getHotspotCentre (spot) * zoom;
    }

    bool cursorIs (DiagramHost& host, const juce::MouseCursor& cursor)
    {
        return host.getMouseCursor() == cursor;
    }
}

//==============================================================================
TEST (SignalFlowDiagram, HotspotClicksByModeAndButton)
{
    // Each case expects at most one effect. After the click, every observable is compared with
    // whether it is the expected effect, so an unexpected extra effect also fails.
    enum class Effect { outputToggled, menuOpened, inputToggled, generatorShown, nothing };
    enum class Cursor { hand, notAllowed, normal };
    using Spot = SignalFlowDiagram::Hotspot;

    struct Case
    {
        // Analysis mode index, 0 to 4.
        int mode;
        // Output mode: 1 select, 2 mix, 3 difference, matching the hover texts tested below.
        int outMixMode;
        Spot spot;
        juce::Point<float> offset;   // from the spot's centre, at 100 %
        juce::ModifierKeys::Flags button;
        Effect effect;
        Cursor cursor;
    };

    const auto left = juce::ModifierKeys::leftButtonModifier;
    const auto right = juce::ModifierKeys::rightButtonModifier;

    // Each row gives mode, output mode, spot, offset, button, effect and cursor. An offset of 14.9
    // from the input switch's centre still hits, while 15.0 on either axis misses, so a spot's hit
    // radius is 15 design units with the rim itself outside. Mode 3 disables both switches but
    // keeps the generator symbol clickable; mode 4 disables all three.
    const Case cases[] =
    {
        { 0, 1, Spot::outputSwitch,    {},              left,  Effect::outputToggled,  Cursor::hand },
        { 0, 1, Spot::outputSwitch,    {},              right, Effect::menuOpened,     Cursor::hand },
        { 0, 1, Spot::inputSwitch,     {},              left,  Effect::inputToggled,   Cursor::hand },
        { 0, 1, Spot::inputSwitch,     {},              right, Effect::nothing,        Cursor::hand },
        { 0, 1, Spot::generatorSymbol, {},              left,  Effect::generatorShown, Cursor::hand },
        { 1, 1, Spot::outputSwitch,    {},              left,  Effect::outputToggled,  Cursor::hand },
        { 1, 1, Spot::inputSwitch,     { 0.0f, 14.9f }, left,  Effect::inputToggled,   Cursor::hand },
        { 1, 1, Spot::generatorSymbol, { 10.0f, 10.0f },left,  Effect::generatorShown, Cursor::hand },
        // A point exactly on the rim is outside.
        { 0, 1, Spot::inputSwitch,     { 15.0f, 0.0f }, left,  Effect::nothing,        Cursor::normal },
        { 0, 1, Spot::generatorSymbol, { 0.0f, -15.0f },left,  Effect::nothing,        Cursor::normal },
        // Mix and difference: the left click does nothing, the right one opens the menu.
        { 0, 2, Spot::outputSwitch,    {},              left,  Effect::nothing,        Cursor::hand },
        { 0, 3, Spot::outputSwitch,    {},              left,  Effect::nothing,        Cursor::hand },
        { 0, 3, Spot::outputSwitch,    {},              right, Effect::menuOpened,     Cursor::hand },
        { 2, 1, Spot::outputSwitch,    {},              left,  Effect::nothing,        Cursor::notAllowed },
        { 2, 1, Spot::outputSwitch,    {},              right, Effect::nothing,        Cursor::notAllowed },
        { 2, 1, Spot::inputSwitch,     {},              left,  Effect::nothing,        Cursor::notAllowed },
        { 2, 1, Spot::generatorSymbol, {},              left,  Effect::nothing,        Cursor::notAllowed },
        { 3, 1, Spot::outputSwitch,    {},              left,  Effect::nothing,        Cursor::notAllowed },
        { 3, 1, Spot::inputSwitch,     {},              left,  Effect::nothing,        Cursor::notAllowed },
        { 3, 1, Spot::generatorSymbol, {},              left,  Effect::generatorShown, Cursor::hand },
        { 4, 1, Spot::outputSwitch,    {},              right, Effect::nothing,        Cursor::notAllowed },
        { 4, 1, Spot::inputSwitch,     {},              left,  Effect::nothing,        Cursor::notAllowed },
        { 4, 1, Spot::generatorSymbol, {},              left,  Effect::nothing,        Cursor::notAllowed },
    };

    // Each case runs at 100 % and 200 %, so hit-testing must scale with the window's zoom.
    for (const auto zoomPercent : { 100, 200 })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String ("zoom ") + juce::String (zoomPercent) + " mode " + juce::String (c.mode)
                          + " spot " + juce::String ((int) c.spot) + " offset " + c.offset.toString()
                          + " button " + juce::String ((int) c.button));

            // Fresh settings per case: toggles from an earlier case cannot carry over.
            PostSettings settings;
            settings.analysisMode = c.mode;
            settings.outMixMode = c.outMixMode;
            // The shared record of the case's mode, which the input switch is expected to flip.
            auto& record = settings.getModeParameters (c.mode).sharedParameters;
            // Kept so a flip is detected whichever value the record starts with.
            const auto inputBefore = record.inputSwitchToSG;   // the measurement modes start on the generator
            auto& tables = GroupTables::getInstance();
            // Cleared so that, in the checks at the end, the slot holds only what this click
            // published.
            tables.groupInputSwitch[testGroup] = 0;

            DiagramHost host (settings, zoomPercent);
            host.diagram.applyAnalysisMode (c.mode);

            const auto zoom = (float) zoomPercent / 100.0f;
            // At 200 % with offset (0, 14.9) the point lies 29.8 pixels below the doubled centre,
            // still inside the doubled hit radius of 30.
            const auto point = centreOf (c.spot, zoom) + c.offset * zoom;
            SyntheticMouse mouse (host);
            // Hovering first sets the cursor the checks below expect, before any click.
            mouse.move (point);

            switch (c.cursor)
            {
                case Cursor::hand:        EXPECT_TRUE (cursorIs (host, juce::MouseCursor::PointingHandCursor)); break;
                case Cursor::notAllowed:  EXPECT_TRUE (cursorIs (host, host.diagram.getNotAllowedCursor())); break;
                case Cursor::normal:      EXPECT_TRUE (cursorIs (host, juce::MouseCursor::NormalCursor)); break;
            }

            // The button flag decides between a left click and a right click.
            mouse.down (point, juce::ModifierKeys (c.button));

            // bypassIngredients starts false, so it reads true only if this click toggled the
            // output switch.
            EXPECT_EQ (settings.bypassIngredients.get(), c.effect == Effect::outputToggled);
            EXPECT_EQ (host.openedMenu != nullptr, c.effect == Effect::menuOpened);
            EXPECT_EQ (host.generatorEditorShown, c.effect == Effect::generatorShown ? 1 : 0);
            EXPECT_EQ (record.inputSwitchToSG != inputBefore, c.effect == Effect::inputToggled);
            // No case picks a menu item, so the output mode must be unchanged even when the menu
            // opened.
            EXPECT_EQ (settings.outMixMode.get(), c.outMixMode);

            // The pre instance hears of the input switch only, and only when it moved.
            EXPECT_EQ (tables.takeCommand (testGroup), c.effect == Effect::inputToggled ? (juce::int32) inputSwitchChanged : 0);
            // After a toggle the published slot carries the record's new value as 1 or 0.
            if (c.effect == Effect::inputToggled)
                EXPECT_EQ (tables.groupInputSwitch[testGroup].load(), record.inputSwitchToSG ? 1 : 0);
            else
                EXPECT_EQ (tables.groupInputSwitch[testGroup].load(), 0);
        }
    }
}

TEST (SignalFlowDiagram, InputSwitchTogglesBackAndWritesTheCurrentModesRecord)
{
    // The dynamics-test mode starts with its input on the live input.
    PostSettings settings;
    settings.analysisMode = analysisModeDynamicsTest;
    auto& dynamics = settings.getModeParameters (analysisModeDynamicsTest).sharedParameters;
    dynamics.inputSwitchToSG = false;
    DiagramHost host (settings, 100);
    SyntheticMouse mouse (host);
    auto& tables = GroupTables::getInstance();
    // At 100 % the window's pixels equal design units.
    const auto point = centreOf (SignalFlowDiagram::Hotspot::inputSwitch, 1.0f);

    // The first click switches only the dynamics-test record to the generator; the spectrum record
    // stays as it was.
    mouse.down (point);
    EXPECT_TRUE (dynamics.inputSwitchToSG);
    EXPECT_FALSE (settings.getModeParameters (analysisModeSpectrum).sharedParameters.inputSwitchToSG);
    EXPECT_EQ (tables.groupInputSwitch[testGroup].load(), 1);

    // The second click switches back and publishes 0.
    mouse.down (point);
    EXPECT_FALSE (dynamics.inputSwitchToSG);
    EXPECT_EQ (tables.groupInputSwitch[testGroup].load(), 0);
    // Two switches leave one pending command, the inputSwitchChanged flag, not a count of
    // switches.
    EXPECT_EQ (tables.takeCommand (testGroup), (juce::int32) inputSwitchChanged);
}

TEST (SignalFlowDiagram, PreInstanceIgnoresTheMouse)
{
    // Default settings: a pre instance in testGroup.
    SandwichParameterForSerialization settings;
    settings.group = testGroup;
    GroupTables::getInstance().takeCommand (testGroup);
    DiagramHost host (settings, 100);
    // Help is made visible so any hover text the diagram produced would be recorded.
    host.help.setVisible (true);
    SyntheticMouse mouse (host);

    // Hovers, left-clicks and right-clicks every hotspot; none of these may change anything.
    for (auto spot : { SignalFlowDiagram::Hotspot::outputSwitch, SignalFlowDiagram::Hotspot::inputSwitch,
                       SignalFlowDiagram::Hotspot::generatorSymbol })
    {
        mouse.move (centreOf (spot, 1.0f));
        mouse.down (centreOf (spot, 1.0f));
        mouse.down (centreOf (spot, 1.0f), juce::ModifierKeys (SyntheticMouse::right));
    }

    EXPECT_TRUE (cursorIs (host, juce::MouseCursor::NormalCursor));
    EXPECT_TRUE (host.help.texts.isEmpty());
    EXPECT_FALSE (settings.bypassIngredients.get());
    EXPECT_EQ (host.openedMenu, nullptr);
    EXPECT_EQ (host.generatorEditorShown, 0);
    EXPECT_EQ (GroupTables::getInstance().takeCommand (testGroup), 0);
}

TEST (SignalFlowDiagram, HoverTextsFollowTheSpotAndTheOutputMode)
{
    // A null text means the hover must record nothing.
    struct Case { int outMixMode; SignalFlowDiagram::Hotspot spot; const char* text; };
    const Case cases[] =
    {
        { 1, SignalFlowDiagram::Hotspot::outputSwitch,
          "Output switch : select bypassed or processed signal for output. You can use this switch to compare the bypassed and "
          "processed signals. It is good to compare with level matched state. You can choose other output switching : select or "
          "mix from context menu." },
        { 2, SignalFlowDiagram::Hotspot::outputSwitch,
          "Output is the mix of the bypassed and processed signals. You can choose other output switching : select or difference "
          "from context menu." },
        { 3, SignalFlowDiagram::Hotspot::outputSwitch,
          "Output is the difference between the bypassed and processed signals. You can choose other output switching : select "
          "or mix from context menu." },
        { 7, SignalFlowDiagram::Hotspot::outputSwitch,    nullptr },
        { 1, SignalFlowDiagram::Hotspot::inputSwitch,     "Input Switch : Switch between input data and signal generator." },
        { 1, SignalFlowDiagram::Hotspot::generatorSymbol, "Edit signal generator." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text != nullptr ? c.text : "no text");
        PostSettings settings;
        settings.outMixMode = c.outMixMode;
        DiagramHost host (settings, 100);
        SyntheticMouse mouse (host);

        // Hidden help panel: no text.
        mouse.move (centreOf (c.spot, 1.0f));
        EXPECT_TRUE (host.help.texts.isEmpty());

        host.help.setVisible (true);
        mouse.move (centreOf (c.spot, 1.0f));

        // Output mode 7 is none of select, mix or difference and gets no text.
        if (c.text == nullptr)
        {
            EXPECT_TRUE (host.help.texts.isEmpty());
            continue;
        }

        EXPECT_EQ (host.help.texts, juce::StringArray (c.text));

        // Leaving the spot keeps the text; the cursor goes back to normal.
        mouse.move ({ 5.0f, 5.0f });
        EXPECT_EQ (host.help.getHelpText(), host.help.texts[0]);
        EXPECT_TRUE (cursorIs (host, juce::MouseCursor::NormalCursor));
    }
}

TEST (SignalFlowDiagram, OutputMenuTicksTheModeAndStoresTheChoice)
{
    PostSettings settings;
    settings.outMixMode = outMixDifference;
    // Held in a unique_ptr so the window can be destroyed while a menu result is still pending.
    auto host = std::make_unique<DiagramHost> (settings, 100);
    SyntheticMouse mouse (*host);
    // Right-clicking the output switch in difference mode opens the menu.
    mouse.down (centreOf (SignalFlowDiagram::Hotspot::outputSwitch, 1.0f), juce::ModifierKeys (SyntheticMouse::right));
    ASSERT_NE (host->openedMenu, nullptr);

    struct Item { juce::String text; int id; bool ticked; };
    std::vector<Item> items;

    for (juce::PopupMenu::MenuItemIterator it (*host->openedMenu); it.next();)
        items.push_back ({ it.getItem().text, it.getItem().itemID, it.getItem().isTicked });

    ASSERT_EQ (items.size(), 3u);
    // Items come in the order Select, Diff, Mix; the ticked one is the current output mode, and
    // the texts of the last two end in a space.
    const Item expected[] = { { "Select", outMixSelect, false }, { "Diff ", outMixDifference, true }, { "Mix ", outMixMix, false } };

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (items[i].text, expected[i].text);
        EXPECT_EQ (items[i].id, expected[i].id);
        EXPECT_EQ (items[i].ticked, expected[i].ticked);
    }

    // JUCE passes 0 when a popup menu is dismissed; the mode stays difference.
    host->menuResult (0);   // dismissed
    EXPECT_EQ (settings.outMixMode.get(), outMixDifference);

    host->menuResult (outMixMix);
    EXPECT_EQ (settings.outMixMode.get(), outMixMix);

    // A result that arrives after the window closed goes nowhere.
    auto lateResult = host->menuResult;
    host.reset();
    lateResult (outMixSelect);
    EXPECT_EQ (settings.outMixMode.get(), outMixMix);
}

//==============================================================================
namespace
{
    /** The largest red value of the pixels around a point: a thin line through the point
        covers at least one of them whatever its antialiasing. */
    int brightestAround (const ComponentSnapshot& s, juce::Point<float> p)
    {
        // Takes the maximum red over the 3 x 3 pixels around the truncated point; e.g. (82.5,
        // 142.5) covers x 81 to 83 and y 141 to 143.
        int brightest = 0;

        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                brightest = juce::jmax (brightest, (int) s.getPixel ((int) p.x + dx, (int) p.y + dy).getRed());

        return brightest;
    }

    /** The horizontal run of bright pixels through a point, within a span either side. */
    int brightRunThrough (const ComponentSnapshot& s, juce::Point<int> p, int span)
    {
        // Counts pixels with red above 0x80 among the 2 * span + 1 pixels from p.x - span to p.x +
        // span.
        int run = 0;

        for (int x = p.x - span; x <= p.x + span; ++x)
            if (s.getPixel (x, p.y).getRed() > 0x80)
                ++run;

        return run;
    }
}

TEST (SignalFlowDiagram, PaintsPanelsPathsAndSwitchesWhereTheNumbersSay)
{
    // The panel fill is the theme background brightened by 5 %; the processed path is the
    // highlight darkened by 40 %.
    const auto panel = themeBackgroundColour.brighter (0.05f);
    const auto processed = themeHighlightColour.darker (0.4f);
    // Pins both derived colours, so a palette change fails here and not only in the pixel checks
    // below.
    EXPECT_EQ (panel.getARGB(), 0xff292929u);
    EXPECT_EQ (processed.getARGB(), 0xffb6b600u);

    for (const auto zoomPercent : { 100, 200 })
    {
        for (const auto renderScale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (juce::String ("zoom ") + juce::String (zoomPercent) + " scale " + juce::String (renderScale));
            const auto zoom = (float) zoomPercent / 100.0f;
            // At 200 % zoom and a render scale of 2 the factor is 4, e.g. design point (40, 300)
            // is image pixel (160, 600).
            const auto k = zoom * renderScale;   // design units to image pixels
            const auto at = [k] (float x, float y) { return juce::Point<float> (x * k, y * k); };

            PostSettings settings;
            DiagramHost host (settings, zoomPercent);
            // Renders the host at the render scale; it is called again after the settings change
            // so the new state is drawn.
            const auto render = [&]
            {
                return ComponentSnapshot (host.createComponentSnapshot (host.getLocalBounds(), true, renderScale));
            };

            auto s = render();
            EXPECT_TRUE (ComponentSnapshot::matches (s.getPixel (at (5, 5)), themeBackgroundColour));        // top bar
            EXPECT_TRUE (ComponentSnapshot::matches (s.getPixel (at (10, 80)), panel));                      // diagram panel
            EXPECT_TRUE (ComponentSnapshot::matches (s.getPixel (at (500, 200)), panel));                    // view panel
            // x 179.5 lies in the gap between the diagram column, which ends at 179, and the view
            // column, which starts at 181.
            EXPECT_TRUE (ComponentSnapshot::matches (s.getPixel (at (179.5f, 200)), themeBackgroundColour)); // between columns
            // A tolerance of 2 allows for antialiasing along the path.
            EXPECT_TRUE (ComponentSnapshot::matches (s.getPixel (at (40, 300)), processed, 2));
            EXPECT_TRUE (ComponentSnapshot::matches (s.getPixel (at (140, 250)), themeAccentColour, 2));
            EXPECT_TRUE (ComponentSnapshot::matches (s.getPixel (at (65, 115)), themeTextColour, 2));        // input lead

            // Both switch blades at rest point to the input and to the processed contact:
            // the midpoints of the blades' two possible positions.
            const auto bladeAt = [&] (float x, float y) { return brightestAround (s, at (x, y)) > 0xe0; };
            EXPECT_TRUE (bladeAt (82.5f, 142.5f));
            EXPECT_FALSE (bladeAt (97.5f, 142.5f));
            EXPECT_TRUE (bladeAt (82.5f, 351.5f));
            EXPECT_FALSE (bladeAt (97.5f, 351.5f));

            // One sine period in the generator symbol, drawn right to left: crest at the
            // right, trough at the left.
            EXPECT_TRUE (bladeAt (118.6f, 99.2f));
            EXPECT_TRUE (bladeAt (111.4f, 108.8f));
            EXPECT_FALSE (bladeAt (118.6f, 108.8f));
            EXPECT_FALSE (bladeAt (111.4f, 99.2f));

            // The spectrum record is the one the blades follow here; with its input on the
            // generator and bypass on, both blades swap to their other positions.
            settings.getModeParameters (analysisModeSpectrum).sharedParameters.inputSwitchToSG = true;
            settings.bypassIngredients = true;
            s = render();
            EXPECT_FALSE (bladeAt (82.5f, 142.5f));
            EXPECT_TRUE (bladeAt (97.5f, 142.5f));
            EXPECT_FALSE (bladeAt (82.5f, 351.5f));
            EXPECT_TRUE (bladeAt (97.5f, 351.5f));

            // One saved image per zoom is enough for a person to look over.
            if (renderScale == 1.0f)
                s.saveForReview ("SignalFlowDiagram_select_generator_bypassed_" + juce::String (zoomPercent));
        }
    }
}

TEST (SignalFlowDiagram, DifferenceMinusKeepsItsLengthWhileTheMixPlusGrows)
{
    // Horizontal bar lengths through the ring's centre, in window pixels.
    struct Case { int outMixMode; int zoomPercent; int barLength; };
    // A bar is counted only where red exceeds 0x80. The difference minus stays 10 pixels at both
    // zooms, while the mix plus doubles to 20 at 200 %.
    const Case cases[] = { { outMixDifference, 100, 10 }, { outMixDifference, 200, 10 },
                           { outMixMix, 100, 10 },        { outMixMix, 200, 20 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("mode ") + juce::String (c.outMixMode) + " zoom " + juce::String (c.zoomPercent));
        const auto zoom = (float) c.zoomPercent / 100.0f;
        PostSettings settings;
        settings.outMixMode = c.outMixMode;
        DiagramHost host (settings, c.zoomPercent);
        ComponentSnapshot s (host);

        // The ring's radius is 10 z; look inside it, clear of its outline.
        const auto centre = juce::Point<int> ((int) (90.0f * zoom), (int) (344.0f * zoom));
        // The span stops 3 pixels inside the radius: at 200 % it is 17, scanning 35 pixels, which
        // holds a 20-pixel bar without reaching the outline.
        EXPECT_EQ (brightRunThrough (s, centre, (int) (10.0f * zoom) - 3), c.barLength);

        // The select pivot and blade are gone.
        EXPECT_FALSE (ComponentSnapshot::matches (s.getPixel (juce::Point<float> (82.5f, 351.5f) * zoom), themeTextColour, 40));

        // Saves one image per output mode and zoom.
        s.saveForReview (juce::String (c.outMixMode == outMixMix ? "SignalFlowDiagram_mix_" : "SignalFlowDiagram_difference_")
                         + juce::String (c.zoomPercent));
    }
}

TEST (SignalFlowDiagram, EachModePaintsTheSameDrawingAndSavesItForReview)
{
    // Every analysis mode must draw the processed path at (40, 300) in the same colour.
    for (int mode = 0; mode < numAnalysisModes; ++mode)
    {
        PostSettings settings;
        settings.analysisMode = mode;
        DiagramHost host (settings, 100);
        host.diagram.applyAnalysisMode (mode);
        ComponentSnapshot s (host);
        EXPECT_TRUE (ComponentSnapshot::matches (s.getPixel (40, 300), themeHighlightColour.darker (0.4f), 2));
        s.saveForReview ("SignalFlowDiagram_mode" + juce::String (mode));
    }
}

TEST (SignalFlowDiagram, PreInstanceShowsTheUsageLinesInTheDiagramColumn)
{
    for (const auto zoomPercent : { 100, 200 })
    {
        SCOPED_TRACE (zoomPercent);
        const auto zoom = (float) zoomPercent / 100.0f;
        // No group or role set: default settings are a pre instance.
        SandwichParameterForSerialization settings;   // a pre instance
        DiagramHost host (settings, zoomPercent);
        // Narrowed to the diagram column, so only that column's drawing is snapshotted.
        host.setSize ((int) (180.0f * zoom), (int) (420.0f * zoom));
        ComponentSnapshot s (host);

        // Only the selector panel is filled; the text is white on the window background.
        EXPECT_TRUE (ComponentSnapshot::matches (s.getPixel (juce::Point<float> (10, 50) * zoom), themeBackgroundColour.brighter (0.05f)));
        EXPECT_TRUE (ComponentSnapshot::matches (s.getPixel (juce::Point<float> (170, 400) * zoom), themeBackgroundColour));

        // Title, two lines of step 1, a gap of 2, three lines of step 2: 6 lines of int (14 z).
        const auto area = host.areas.diagramArea.reduced (3, 2);
        const auto lineHeight = (int) (14.0f * zoom);
        // E.g. at 100 % the area starts at y 72 and lines are 14 high, so the text must end by 72
        // + 84 + 2 = 158.
        const auto textBottom = area.getY() + 6 * lineHeight + 2;
        // The bounding box of near-white pixels, those with every channel above 0xc0, taken as the
        // usage text.
        const auto white = s.boundsOf ([] (juce::Colour c) { return juce::jmin (c.getRed(), c.getGreen(), c.getBlue()) > 0xc0; });

        EXPECT_GE (white.getY(), area.getY());
        EXPECT_LE (white.getBottom(), textBottom);
        // The text's bottom must fall within the last line's band, so a missing last line would
        // leave it too high.
        EXPECT_GT (white.getBottom(), textBottom - lineHeight);   // the last line is drawn
        EXPECT_GE (white.getX(), area.getX());

        s.saveForReview ("SignalFlowDiagram_pre_usage_" + juce::String (zoomPercent));
    }
}

TEST (SignalFlowDiagram, UsageStepCountsItsLinesAndIgnoresAClosingSlash)
{
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    juce::Graphics g (image);

    // drawUsageStep returns the height it used: "a/b/c" is three lines of 14, so 42.
    EXPECT_EQ (SignalFlowDiagram::drawUsageStep ("a/b/c", g, { 0, 0, 200, 100 }, juce::Justification::bottomLeft, 14, "2. ", 12), 42);
    // A closing slash starts no extra line: "a/b/" gives two lines, 28.
    EXPECT_EQ (SignalFlowDiagram::drawUsageStep ("a/b/", g, { 0, 0, 200, 100 }, juce::Justification::bottomLeft, 14, "", 12), 28);
    // Text with no slash is one line, whatever the prefix.
    EXPECT_EQ (SignalFlowDiagram::drawUsageStep ("one line", g, { 0, 0, 200, 100 }, juce::Justification::bottomLeft, 9, "1. ", 12), 9);
}

TEST (SignalFlowDiagram, NotAllowedCursorIsALightGreyCrossedCircle)
{
    // The cursor image is 32 x 32 pixels.
    const auto image = NotAllowedCursor::createImage();
    ASSERT_EQ (image.getWidth(), 32);
    ASSERT_EQ (image.getHeight(), 32);

    int painted = 0;

    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            const auto c = image.getPixelAt (x, y);

            // Pixels below a quarter alpha are skipped as antialiasing fringe, whose colour is not
            // checked.
            if (c.getAlpha() < 64)
                continue;

            ++painted;
            // Every painted pixel is a light grey of about 241 in all three channels.
            EXPECT_NEAR (c.getRed(), 241, 2);
            EXPECT_NEAR (c.getGreen(), 241, 2);
            EXPECT_NEAR (c.getBlue(), 241, 2);
        }
    }

    // Over 100 painted pixels rules out an almost empty image.
    EXPECT_GT (painted, 100);
    // Spot checks: a clear corner, solid at the centre and at the top of the ring, and clear
    // inside the ring away from the bar.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);                  // transparent corner
    EXPECT_EQ (image.getPixelAt (16, 16).getAlpha(), 255);              // the bar crosses the centre
    EXPECT_EQ (image.getPixelAt (16, 3).getAlpha(), 255);               // the ring at the top
    EXPECT_EQ (image.getPixelAt (22, 10).getAlpha(), 0);                // inside, off the bar
    ComponentSnapshot (image).saveForReview ("NotAllowedCursor");
}
