/*
 * Tests the contiguous grid buttons and the up/down arrow pair. Each test drives a control with
 * direct calls or a synthetic mouse, then checks cell states, the order of callbacks, or pixels in
 * a rendered snapshot. The helpers in the anonymous namespace do three jobs: read a grid's states
 * row by row, record every callback as text so a whole sequence can be compared in one check, and
 * build a radio grid whose labels are the cell indices. The pixel tests attach a
 * SandwichLookAndFeel before rendering and detach it with setLookAndFeel(nullptr) before that
 * local object is destroyed.
 */
#include "controls/ColourPalette.h"
#include "controls/ContiguousSVGRadioButton.h"
#include "controls/ContiguousTextButton.h"
#include "controls/ContiguousTextRadioButton.h"
#include "controls/SandwichLookAndFeel.h"
#include "controls/UpDownButtons.h"
#include "resources/IconPaths.h"
#include "support/ComponentSnapshot.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
    /** Every cell's state, row by row. */
    std::vector<int> statesOf (const ConitguousButton& grid)
    {
        std::vector<int> states;

        // Row-major order, so the entry for cell (col, row) sits at row * numColumns + col. In a
        // 2x2 grid, cell (0, 1) is the third entry.
        for (int row = 0; row < grid.numRows; ++row)
            for (int col = 0; col < grid.numColumns; ++col)
                states.push_back (grid.getCellState (col, row));

        return states;
    }

    /** The grid's callbacks as text, in the order they arrive. */
    struct CallbackLog
    {
        explicit CallbackLog (ConitguousButton& grid)
        {
            // Formats " col,row" with a leading space, so entries read like "down 1,0" or "out
            // -1,-1".
            auto cell = [] (int col, int row) { return " " + std::to_string (col) + "," + std::to_string (row); };
            // Each handler captures this, so the log must stay alive for as long as the grid can
            // fire these callbacks.
            grid.onCellMouseDown = [this, cell] (int c, int r) { entries.push_back ("down" + cell (c, r)); };
            grid.onCellStateChange = [this, cell] (int s, int c, int r) { entries.push_back ("state " + std::to_string (s) + cell (c, r)); };
            grid.onCellClick = [this, cell] (int c, int r) { entries.push_back ("click" + cell (c, r)); };
            grid.onCellMouseUp = [this, cell] (int c, int r) { entries.push_back ("up" + cell (c, r)); };
            grid.onMouseOverCell = [this, cell] (bool over, int c, int r) { entries.push_back ((over ? "over" : "out") + cell (c, r)); };
        }

        // Returns everything recorded so far and empties the log, so each check sees only the
        // callbacks since the previous take.
        std::vector<std::string> take()   { return std::exchange (entries, {}); }

        std::vector<std::string> entries;
    };

    ContiguousTextRadioButton makeRadio (int columns, int rows, int selCol, int selRow, bool allowDeselect)
    {
        juce::StringArray texts;

        // One label per cell, "0" to "n-1", in the same row-major order as statesOf.
        for (int i = 0; i < columns * rows; ++i)
            texts.add (juce::String (i));

        // Arguments in order: columns, rows, labels, selected column and row, 5.0f, and whether
        // clicking the selected cell may deselect it.
        return { columns, rows, texts, selCol, selRow, 5.0f, allowDeselect };
    }
}

// getCellAt clamps points outside the grid to the nearest cell. A point on the right or bottom
// edge maps to the last cell, not one past it. In the 2x2 grid at 100x40, each cell is 50x20, so
// (49, 19) gives (0, 0) and (50, 20) gives (1, 1). In the 5x1 grid at 100 wide, cells are 20 wide,
// so x = 19 gives column 0 and x = 20 gives column 1. A grid with zero width maps every point to
// (0, 0).
TEST (ConitguousButton, CellFromPosition)
{
    struct Case { int columns, rows, width, height; juce::Point<int> point, cell; };

    const Case cases[] =
    {
        { 2, 2, 100, 40, {  99,  39 }, { 1, 1 } },
        { 2, 2, 100, 40, { 150,  10 }, { 1, 0 } },   // right of the grid: the nearest column
        { 2, 2, 100, 40, { 100,  20 }, { 1, 1 } },   // on the right edge
        { 2, 2, 100, 40, {   0,   0 }, { 0, 0 } },
        { 2, 2, 100, 40, {  49,  19 }, { 0, 0 } },
        { 2, 2, 100, 40, {  50,  20 }, { 1, 1 } },
        { 2, 2, 100, 40, {  -5,  -5 }, { 0, 0 } },
        { 2, 2, 100, 40, {  10, 300 }, { 0, 1 } },
        { 5, 1, 100, 20, { -10,   5 }, { 0, 0 } },
        { 5, 1, 100, 20, { 130,   5 }, { 4, 0 } },
        { 5, 1, 100, 20, {  19,   5 }, { 0, 0 } },
        { 5, 1, 100, 20, {  20,   5 }, { 1, 0 } },
        { 5, 1, 100, 20, {  99, -50 }, { 4, 0 } },
        { 5, 1,   0,   0, {  10,   5 }, { 0, 0 } },   // a grid of no size
        { 2, 2,   0,  40, {  10,  30 }, { 0, 0 } },
    };

    for (const auto& c : cases)
    {
        // A fresh grid for each case, so the size set by one case never affects the next.
        auto grid = makeRadio (c.columns, c.rows, 0, 0, false);
        grid.setSize (c.width, c.height);
        EXPECT_EQ (grid.getCellAt (c.point), c.cell)
            << c.columns << "x" << c.rows << " grid of " << c.width << "x" << c.height
            << " at " << c.point.toString() << "";
    }
}

// x = 75 in a 100-wide, 2-column grid hits cell (1, 0). Each click reports down, state, click, up,
// in that order. Clicking the already selected cell again keeps it selected, and reports state 1,
// unless deselect is allowed; then it clears the cell and reports state 0.
TEST (ContiguousRadioButton, ClickSelectsOneCellAndReportsDownStateClick)
{
    struct Case { bool allowDeselect; std::vector<int> afterSecondClick; int reportedState; };

    for (const auto& c : { Case { false, { 0, 1 }, 1 }, Case { true, { 0, 0 }, 0 } })
    {
        SCOPED_TRACE (c.allowDeselect ? "deselect allowed" : "no deselect");
        auto grid = makeRadio (2, 1, 0, 0, c.allowDeselect);
        grid.setBounds (0, 0, 100, 20);
        // Created after the grid, so the initial selection made by the constructor is not in the
        // log.
        CallbackLog log (grid);
        SyntheticMouse mouse (grid);

        mouse.click ({ 75, 10 });
        EXPECT_EQ (statesOf (grid), (std::vector<int> { 0, 1 }));
        EXPECT_EQ (log.take(), (std::vector<std::string> { "down 1,0", "state 1 1,0", "click 1,0", "up 1,0" }));

        mouse.click ({ 75, 10 });
        EXPECT_EQ (statesOf (grid), c.afterSecondClick);
        EXPECT_EQ (log.take(), (std::vector<std::string> { "down 1,0", "state " + std::to_string (c.reportedState) + " 1,0",
                                                          "click 1,0", "up 1,0" }));
    }
}

// selectCell moves the selection without firing any callback. A column or row outside the grid
// clears the whole selection instead of wrapping into another cell.
TEST (ContiguousRadioButton, SelectCellFiresNothingAndCellsOutsideTheGridClearTheSelection)
{
    struct Case { int col, row; std::vector<int> states; };

    const Case cases[] =
    {
        {  1,  0, { 0, 1, 0, 0 } },
        {  0,  1, { 0, 0, 1, 0 } },
        { -1, -1, { 0, 0, 0, 0 } },
        {  2,  0, { 0, 0, 0, 0 } },   // would be cell (0, 1) if read as one index
        {  0,  2, { 0, 0, 0, 0 } },
        {  7,  3, { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        // Starts with (1, 1) selected, so each case must move or clear that selection to reach its
        // expected states.
        auto grid = makeRadio (2, 2, 1, 1, false);
        CallbackLog log (grid);
        grid.selectCell (c.col, c.row);

        EXPECT_EQ (statesOf (grid), c.states) << "cell " << c.col << "," << c.row;
        EXPECT_TRUE (log.take().empty());
    }

    // The output channel matrix starts with nothing selected.
    EXPECT_EQ (statesOf (makeRadio (2, 2, -1, -1, true)), (std::vector<int> { 0, 0, 0, 0 }));
    // Selecting (0, 0) in a 5x1 grid sets only the first of the five entries.
    EXPECT_EQ (statesOf (makeRadio (5, 1, 0, 0, false)), (std::vector<int> { 1, 0, 0, 0, 0 }));
}

// setCellState stores any state number given, such as 3 or 2, not only 0 and 1. It fires
// onCellStateChange only when its last argument is true. Cells outside the grid are ignored, with
// no callback, even when notification is requested.
TEST (ConitguousButton, SetCellStateNotifiesOnRequestAndIgnoresCellsOutsideTheGrid)
{
    ContiguousTextButton grid (true, 2, 2, { "a", "b", "c", "d" }, 5.0f);
    CallbackLog log (grid);

    grid.setCellState (1, 1, 3, true);
    grid.setCellState (0, 1, 2, false);
    EXPECT_EQ (statesOf (grid), (std::vector<int> { 0, 0, 2, 3 }));
    EXPECT_EQ (log.take(), std::vector<std::string> { "state 3 1,1" });

    const std::pair<int, int> outside[] = { { -1, -1 }, { 2, 0 }, { 0, 2 }, { -1, 1 } };

    for (auto [col, row] : outside)
        grid.setCellState (col, row, 9, true);

    EXPECT_EQ (statesOf (grid), (std::vector<int> { 0, 0, 2, 3 }));
    EXPECT_TRUE (log.take().empty());
}

TEST (ConitguousButton, ToggleGridFlipsTheClickedCellAndPlainGridKeepsIt)
{
    ContiguousTextButton toggles (true, 2, 1, { "<", ">" }, 5.0f), plain (false, 2, 1, { "<", ">" }, 5.0f);

    for (auto* grid : { &toggles, &plain })
    {
        grid->setBounds (0, 0, 100, 20);
        CallbackLog log (*grid);
        SyntheticMouse (*grid).click ({ 10, 10 });

        // The grid with clickTogglesState set flips cell (0, 0) to 1. The other grid keeps it at
        // 0, but still reports a state change with 0 between down and click.
        const auto state = grid->clickTogglesState ? 1 : 0;
        EXPECT_EQ (statesOf (*grid), (std::vector<int> { state, 0 }));
        EXPECT_EQ (log.take(), (std::vector<std::string> { "down 0,0", "state " + std::to_string (state) + " 0,0",
                                                          "click 0,0", "up 0,0" }));
    }
}

// An "over" entry is added only when the pointer reaches a new cell. Moves to (20, 12) and (40, 5)
// stay in cell 0, and (90, 15) stays in cell 1, so they add nothing. Leaving reports "out" with
// (-1, -1) rather than the last cell. The tooltip follows cellTextFunction for the hovered column.
TEST (ConitguousButton, HoverReportsEachNewCellAndTheExit)
{
    auto grid = makeRadio (2, 1, 0, 0, false);
    grid.setBounds (0, 0, 100, 20);
    grid.cellTextFunction = [] (int col, int) { return col == 0 ? juce::String ("left") : juce::String ("right"); };
    CallbackLog log (grid);
    SyntheticMouse mouse (grid);

    mouse.enter ({ 10, 10 });
    mouse.move ({ 20, 12 });
    mouse.move ({ 40, 5 });
    EXPECT_EQ (grid.getTooltip(), "left");
    mouse.move ({ 60, 5 });
    EXPECT_EQ (grid.getTooltip(), "right");
    mouse.move ({ 90, 15 });
    mouse.exit ({ 120, 15 });

    EXPECT_EQ (log.take(), (std::vector<std::string> { "over 0,0", "over 1,0", "out -1,-1" }));
}

TEST (ContiguousTextRadioButton, OnlyTheBlocksOuterCornersAreRounded)
{
    SandwichLookAndFeel lookAndFeel;

    struct Case { int columns, rows, width, height; };

    for (const auto& c : { Case { 2, 2, 100, 40 }, Case { 1, 2, 40, 60 }, Case { 5, 1, 150, 20 } })
    {
        SCOPED_TRACE (std::to_string (c.columns) + "x" + std::to_string (c.rows));
        ContiguousTextRadioButton grid (c.columns, c.rows, {}, 0, 0, 5.0f, false);
        grid.setLookAndFeel (&lookAndFeel);
        grid.setBounds (0, 0, c.width, c.height);

        const ComponentSnapshot snapshot (grid);
        snapshot.saveForReview ("Grid" + juce::String (c.columns) + "x" + juce::String (c.rows));

        // The last pixel index is one less than the size, so these four points are the block's
        // outermost pixels.
        const auto right = c.width - 1, bottom = c.height - 1;

        // Rounding leaves each outer corner of the whole block mostly transparent, with alpha
        // below half.
        for (auto corner : { juce::Point<int> (0, 0), { right, 0 }, { 0, bottom }, { right, bottom } })
            EXPECT_LT (snapshot.getPixel (corner.x, corner.y).getAlpha(), 128) << corner.toString();

        // Where cells meet, their corners are square and the block is filled.
        const auto cw = c.width / c.columns, ch = c.height / c.rows;

        for (int col = 0; col < c.columns; ++col)
        {
            for (int row = 0; row < c.rows; ++row)
            {
                // Only cell (0, 0) is selected, because the grid was built with 0, 0 as its
                // selection.
                const auto selected = col == 0 && row == 0;
                const auto fill = selected ? themeButtonOnColour : themeButtonColour;
                const auto cell = juce::Rectangle<int> (col * cw, row * ch, cw, ch);

                // The right and bottom edges of a Rectangle are exclusive, so they are pulled in
                // by one pixel to land on the cell's own corner pixels.
                for (auto corner : { cell.getTopLeft(), cell.getTopRight().translated (-1, 0),
                                     cell.getBottomLeft().translated (0, -1), cell.getBottomRight().translated (-1, -1) })
                {
                    // A corner counts as outer only when it lies on both an outer column and an
                    // outer row. In the 2x2 grid at 100x40, cell (1, 0) has its top-right (99, 0)
                    // skipped, while its top-left (50, 0) is checked for a square fill.
                    const auto outer = (corner.x == 0 || corner.x == right) && (corner.y == 0 || corner.y == bottom);

                    if (! outer)
                        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (corner.x, corner.y), fill, 3))
                            << "cell " << col << "," << row << " corner " << corner.toString();
                }
            }
        }

        grid.setLookAndFeel (nullptr);
    }
}

// In the 20x40 pair, y = 10 lies on the up arrow and y = 30 on the down arrow. A callback fires at
// the press, not at the release. Dragging onto the other arrow before releasing fires nothing
// more.
TEST (UpDownButtons, EachPressFiresOnceAndOnlyThePressedArrow)
{
    struct Case { juce::Point<float> press, release; std::vector<std::string> fired; };

    const Case cases[] =
    {
        { { 10, 10 }, { 10, 10 }, { "up" } },
        { { 10, 30 }, { 10, 30 }, { "down" } },
        { { 10, 10 }, { 10, 30 }, { "up" } },     // dragged onto the other arrow before release
        { { 10, 30 }, { 10, 5 },  { "down" } },
    };

    for (const auto& c : cases)
    {
        UpDownButtons arrows;
        arrows.setBounds (0, 0, 20, 40);
        std::vector<std::string> fired;
        arrows.onUp = [&] { fired.push_back ("up"); };
        arrows.onDown = [&] { fired.push_back ("down"); };

        SyntheticMouse mouse (arrows);
        mouse.down (c.press);
        EXPECT_EQ (fired, c.fired) << "at the press";
        mouse.drag (c.release);
        mouse.up (c.release);
        EXPECT_EQ (fired, c.fired) << "after the release";
    }

    // A click with neither callback set; the test only requires that it completes.
    UpDownButtons withoutCallbacks;
    withoutCallbacks.setBounds (0, 0, 20, 40);
    SyntheticMouse (withoutCallbacks).click ({ 10, 10 });
}

TEST (UpDownButtons, PressedArrowIsHighlightedUntilRelease)
{
    // 20 x 40: each cell 20 x 20, the arrow square 18 wide; the up arrow's base lies on
    // y = 19, its tip 15.6 above; the down arrow's base on y = 21.
    UpDownButtons arrows;
    arrows.setBounds (0, 0, 20, 40);

    const auto pressed = juce::Colour (UpDownButtons::pressedArrowColour);
    const auto normal = juce::Colour (UpDownButtons::arrowColour);
    // (10, 16) lies inside the up arrow, between its base at y = 19 and its tip near y = 3.4. (10,
    // 23) lies just under the down arrow's base at y = 21.
    const auto upArrow = juce::Point<int> (10, 16), downArrow = juce::Point<int> (10, 23);

    // Renders a new snapshot on each call, so the colour reflects the state at that moment.
    auto colourAt = [&] (juce::Point<int> p) { return ComponentSnapshot (arrows).getPixel (p.x, p.y); };

    EXPECT_TRUE (ComponentSnapshot::matches (colourAt (upArrow), normal));
    EXPECT_TRUE (ComponentSnapshot::matches (colourAt (downArrow), normal));

    SyntheticMouse mouse (arrows);
    mouse.down ({ 10, 10 });
    EXPECT_TRUE (ComponentSnapshot::matches (colourAt (upArrow), pressed));
    EXPECT_TRUE (ComponentSnapshot::matches (colourAt (downArrow), normal));
    mouse.up ({ 10, 10 });
    EXPECT_TRUE (ComponentSnapshot::matches (colourAt (upArrow), normal));

    // Up points up, down points down: the rows nearest the middle line are the widest.
    const ComponentSnapshot snapshot (arrows);
    snapshot.saveForReview ("UpDownButtons");
    const auto isArrow = ComponentSnapshot::near (normal);
    // Row 17, near the up arrow's base, must have at least 9 more arrow pixels than row 6, near
    // its tip. Rows 22 and 33 make the same check for the down arrow.
    EXPECT_GT (snapshot.count ({ 0, 17, 20, 1 }, isArrow), snapshot.count ({ 0, 6, 20, 1 }, isArrow) + 8);
    EXPECT_GT (snapshot.count ({ 0, 22, 20, 1 }, isArrow), snapshot.count ({ 0, 33, 20, 1 }, isArrow) + 8);
    // The up arrow's tip sits at 19 - 15.6 = 3.4, so the top three rows hold no arrow pixels.
    EXPECT_EQ (snapshot.count ({ 0, 0, 20, 3 }, isArrow), 0);
}

TEST (ContiguousTextButton, HoveredCellIsBrighterAndOnCellsUseTheOnColour)
{
    SandwichLookAndFeel lookAndFeel;
    ContiguousTextButton grid (true, 2, 1, { {}, {} }, 5.0f);
    grid.setLookAndFeel (&lookAndFeel);
    grid.setBounds (0, 0, 100, 20);
    // Turns the right cell on without notifying. The pointer then enters the left cell, so each
    // cell shows a different case.
    grid.setCellState (1, 0, 1, false);

    SyntheticMouse mouse (grid);
    mouse.enter ({ 10, 10 });

    const ComponentSnapshot snapshot (grid);
    // The hovered cell is off and drawn as themeButtonColour brightened by 0.1. The unhovered on
    // cell at (75, 10) uses themeButtonOnColour unchanged.
    EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (25, 10), themeButtonColour.brighter (0.1f)));
    EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (75, 10), themeButtonOnColour));

    grid.setLookAndFeel (nullptr);
}

TEST (ContiguousSVGRadioButton, SelectedCellShowsItsImageInTheSelectedColour)
{
    const auto& waveform = IconPaths::getPathData (IconPaths::oscilloscopeNormal);
    const auto& envelope = IconPaths::getPathData (IconPaths::oscilloscopeEnvelope);

    juce::Array<ContiguousSVGRadioButton::ImageSpec> images;
    images.add ({ waveform.getData(), (int) waveform.getSize(), 0.6f, 0.0f, 0.0f });
    images.add ({ envelope.getData(), (int) envelope.getSize(), 0.6f, 0.0f, 0.0f });

    ContiguousSVGRadioButton grid (images, 5.0f, juce::Colour (0x00000000), juce::Colour (0x00000000),
                                   juce::Colours::white, svgButtonOnColour);
    // With two images in a 40x80 area, the checks treat the grid as two 40x40 cells stacked
    // vertically. The first cell starts selected.
    grid.setBounds (0, 0, 40, 80);
    EXPECT_EQ (statesOf (grid), (std::vector<int> { 1, 0 }));

    auto imageColoursIn = [] (const ComponentSnapshot& snapshot, juce::Rectangle<int> cell, juce::Colour colour)
    {
        // Counts the pixels within the given cell that are near the colour, with a tolerance of 2.
        // More than 30 such pixels counts as the image being drawn in that colour.
        return snapshot.count (cell, ComponentSnapshot::near (colour, 2));
    };

    const juce::Rectangle<int> top (0, 0, 40, 40), bottom (0, 40, 40, 40);
    const ComponentSnapshot first (grid);
    first.saveForReview ("OscilloscopeViewSwitch");
    EXPECT_GT (imageColoursIn (first, top, svgButtonOnColour), 30);
    EXPECT_EQ (imageColoursIn (first, top, juce::Colours::white), 0);
    EXPECT_GT (imageColoursIn (first, bottom, juce::Colours::white), 30);
    EXPECT_EQ (imageColoursIn (first, bottom, svgButtonOnColour), 0);

    // The image fills 0.6 of the cell, centred: nothing near the cell's edges.
    const auto ink = first.boundsOf (ComponentSnapshot::painted);
    // Scaled by 0.6 and centred in a 40-pixel cell, an image leaves 8 pixels on each side, so
    // painted pixels stay between 7 and 33, allowing one pixel of slack.
    EXPECT_GE (ink.getY(), 40 * 0.2 - 1);
    EXPECT_GE (ink.getX(), 40 * 0.2 - 1);
    EXPECT_LE (ink.getRight(), 40 * 0.8 + 1);

    // (20, 60) lies in the bottom cell. Clicking it selects that cell and clears the top one, and
    // the two images swap colours.
    SyntheticMouse (grid).click ({ 20, 60 });
    const ComponentSnapshot second (grid);
    EXPECT_EQ (statesOf (grid), (std::vector<int> { 0, 1 }));
    EXPECT_GT (imageColoursIn (second, top, juce::Colours::white), 30);
    EXPECT_GT (imageColoursIn (second, bottom, svgButtonOnColour), 30);
}
