/*
 * Keeps at most one cell at state 1. Its own mouseDown replaces the base toggle with selectCell,
 * then reports the press as the base does.
 */
#include "ContiguousRadioButton.h"

ContiguousRadioButton::ContiguousRadioButton (int columns, int rows, float radius, bool deselectable)
    : ConitguousButton (true, columns, rows, radius),
      allowDeselect (deselectable)
{
}

void ContiguousRadioButton::selectCell (int col, int row)
{
    const auto selected = isInGrid (col, row) ? indexOf (col, row) : -1;

    for (int i = 0; i < (int) cellStates.size(); ++i)
    {
        auto& state = cellStates[(size_t) i];
        // Every other cell goes to 0. The chosen cell goes to 1, or with allowDeselect is flipped,
        // so a second click clears it.
        state = (i != selected) ? 0 : (allowDeselect ? 1 - state : 1);
    }

    repaint();
}

void ContiguousRadioButton::mouseDown (const juce::MouseEvent& e)
{
    const auto cell = getCellAt (e.getPosition());

    if (! beginPress (cell))
        return;

    selectCell (cell.x, cell.y);
    reportPress (cell);
}
