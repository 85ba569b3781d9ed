/*
 * Runs a grid of cells as one component. Each cell's state and enabled flag live in two row-major
 * vectors indexed by indexOf. Every mouse handler first maps the pointer to a cell with getCellAt.
 * currentCol and currentRow, with isMouseOver and isMouseDown, tell paint which cell to draw as
 * hovered or pressed. A press goes through beginPress, then any state change, then reportPress;
 * subclasses reuse these steps in their own mouseDown. paint hands each cell's state, flags,
 * outline from createCellShape and bounds to the subclass's drawCell.
 */
#include "ConitguousButton.h"

ConitguousButton::ConitguousButton (bool togglesState, int columns, int rows, float radius)
    : clickTogglesState (togglesState),
      numColumns (columns),
      numRows (rows),
      cornerRadius (radius),
      cellStates ((size_t) juce::jmax (0, columns * rows), 0),
      cellEnabled ((size_t) juce::jmax (0, columns * rows), true)
{
    // The vectors are sized before this check, and jmax keeps a non-positive product from turning
    // into a huge size_t.
    jassert (columns > 0 && rows > 0);
}

juce::String ConitguousButton::getCellText (int col, int row)
{
    return cellTextFunction != nullptr ? cellTextFunction (col, row) : juce::String();
}

juce::Point<int> ConitguousButton::getCellAt (juce::Point<int> position)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return {};

    // The point becomes a fraction of the size times the cell count, then is truncated. With width
    // 200 and 4 columns, x = 130 gives 2.6, so column 2. x = 250 gives 5 and x = -60 gives -1,
    // which jlimit brings to 3 and 0.
    const auto col = (int) ((float) position.x / (float) getWidth() * (float) numColumns);
    const auto row = (int) ((float) position.y / (float) getHeight() * (float) numRows);

    return { juce::jlimit (0, numColumns - 1, col), juce::jlimit (0, numRows - 1, row) };
}

bool ConitguousButton::isInGrid (int col, int row) const noexcept
{
    // isPositiveAndBelow rejects negatives, so (-1, -1) counts as outside.
    return juce::isPositiveAndBelow (col, numColumns) && juce::isPositiveAndBelow (row, numRows);
}

int ConitguousButton::getCellState (int col, int row) const
{
    return isInGrid (col, row) ? cellStates[(size_t) indexOf (col, row)] : 0;
}

void ConitguousButton::setCellState (int col, int row, int state, bool notify)
{
    if (! isInGrid (col, row))
        return;

    auto& stored = cellStates[(size_t) indexOf (col, row)];
    // Because changed is taken before the write, notify reports even an unchanged state, while
    // repaint runs only on a real change.
    const auto changed = stored != state;
    stored = state;

    if (notify && onCellStateChange != nullptr)
        onCellStateChange (state, col, row);

    if (changed)
        repaint();
}

void ConitguousButton::mouseEnter (const juce::MouseEvent& e)
{
    const auto cell = getCellAt (e.getPosition());
    currentCol = cell.x;
    currentRow = cell.y;
    isMouseOver = true;
    repaint();

    // Reported on every entry, without the comparison with the current cell that mouseMove makes.
    if (onMouseOverCell != nullptr)
        onMouseOverCell (true, cell.x, cell.y);
}

void ConitguousButton::mouseMove (const juce::MouseEvent& e)
{
    const auto cell = getCellAt (e.getPosition());

    // Only a move into a different cell is reported, but the tooltip and hover are refreshed on
    // every move.
    if (cell != juce::Point<int> (currentCol, currentRow) && onMouseOverCell != nullptr)
        onMouseOverCell (true, cell.x, cell.y);

    currentCol = cell.x;
    currentRow = cell.y;
    setTooltip (getCellText (cell.x, cell.y));
    isMouseOver = true;
    repaint();
}

void ConitguousButton::setCellEnabled (int col, int row, bool enabled)
{
    if (! isInGrid (col, row))
        return;

    cellEnabled[(size_t) indexOf (col, row)] = enabled;
    repaint();
}

bool ConitguousButton::isCellEnabled (int col, int row) const
{
    return isInGrid (col, row) && cellEnabled[(size_t) indexOf (col, row)];
}

void ConitguousButton::mouseExit (const juce::MouseEvent&)
{
    isMouseOver = false;
    repaint();

    // The (-1, -1) pair marks leaving the grid; isMouseOver is cleared first so the repaint shows
    // no hover.
    if (onMouseOverCell != nullptr)
        onMouseOverCell (false, -1, -1);
}

bool ConitguousButton::beginPress (juce::Point<int> cell)
{
    currentCol = cell.x;
    currentRow = cell.y;
    isMouseDown = true;
    // Indexes without a check because getCellAt clamps into the grid. The press is marked before
    // the enabled test.
    return cellEnabled[(size_t) indexOf (cell.x, cell.y)];
}

void ConitguousButton::reportPress (juce::Point<int> cell)
{
    if (onCellMouseDown != nullptr)
        onCellMouseDown (cell.x, cell.y);

    // Sends the state as stored now, so after mouseDown's toggle it is the new state.
    if (onCellStateChange != nullptr)
        onCellStateChange (cellStates[(size_t) indexOf (cell.x, cell.y)], cell.x, cell.y);

    if (onCellClick != nullptr)
        onCellClick (cell.x, cell.y);
}

void ConitguousButton::mouseDown (const juce::MouseEvent& e)
{
    const auto cell = getCellAt (e.getPosition());

    if (! beginPress (cell))
        return;

    if (clickTogglesState)
    {
        auto& state = cellStates[(size_t) indexOf (cell.x, cell.y)];
        // Flips 0 to 1 and 1 to 0 before the callbacks run, so they see the new state.
        state = 1 - state;
    }

    repaint();
    reportPress (cell);
}

void ConitguousButton::mouseUp (const juce::MouseEvent& e)
{
    const auto cell = getCellAt (e.getPosition());

    // The cell is the one under the release point, which after a drag can differ from the pressed
    // cell; a release over a disabled cell reports nothing.
    if (! cellEnabled[(size_t) indexOf (cell.x, cell.y)])
        return;

    isMouseDown = false;
    repaint();

    if (onCellMouseUp != nullptr)
        onCellMouseUp (cell.x, cell.y);
}

juce::Path ConitguousButton::createCellShape (int col, int row, float cw, float ch) const
{
    // Clockwise from (r, 0); a corner is a quarter circle (one cubic) only where it is
    // a corner of the whole block.
    const auto r = cornerRadius;
    // 0.5522848 is the usual factor that lets one cubic approximate a quarter circle; with r = 5,
    // k is about 2.76.
    const auto k = r * 0.5522848f;
    const auto top = row == 0, bottom = row == numRows - 1;
    const auto left = col == 0, right = col == numColumns - 1;

    juce::Path p;
    p.startNewSubPath (r, 0.0f);
    p.lineTo (cw - r, 0.0f);

    // A corner that is not one of the block's is drawn square: out to the corner point, then back
    // along the next edge to where a rounded corner would end.
    if (top && right)     p.cubicTo (cw - r + k, 0.0f, cw, r - k, cw, r);
    else                  { p.lineTo (cw, 0.0f); p.lineTo (cw, r); }

    p.lineTo (cw, ch - r);

    if (bottom && right)  p.cubicTo (cw, ch - r + k, cw - r + k, ch, cw - r, ch);
    else                  { p.lineTo (cw, ch); p.lineTo (cw - r, ch); }

    p.lineTo (r, ch);

    if (bottom && left)   p.cubicTo (r - k, ch, 0.0f, ch - r + k, 0.0f, ch - r);
    else                  { p.lineTo (0.0f, ch); p.lineTo (0.0f, ch - r); }

    p.lineTo (0.0f, r);

    if (top && left)      p.cubicTo (0.0f, r - k, r - k, 0.0f, r, 0.0f);
    else                  { p.lineTo (0.0f, 0.0f); p.lineTo (r, 0.0f); }

    p.closeSubPath();
    // The shape is built at the origin and then moved to the cell's place; column 2 of 50-pixel
    // cells starts at x = 100.
    p.applyTransform (juce::AffineTransform::translation ((float) col * cw, (float) row * ch));
    return p;
}

void ConitguousButton::paint (juce::Graphics& g)
{
    // Float cell sizes make the cells tile the whole component: 100 pixels over 3 columns gives
    // 33.33 each.
    const auto cw = (float) getWidth() / (float) numColumns;
    const auto ch = (float) getHeight() / (float) numRows;

    for (int row = 0; row < numRows; ++row)
    {
        for (int col = 0; col < numColumns; ++col)
        {
            const auto index = (size_t) indexOf (col, row);
            // Only the current cell gets the hover and press flags.
            const auto current = col == currentCol && row == currentRow;

            drawCell (cellStates[index], cellEnabled[index], isMouseOver && current, isMouseDown && current,
                      col, row, g, createCellShape (col, row, cw, ch),
                      { (float) col * cw, (float) row * ch, cw, ch });
        }
    }
}
