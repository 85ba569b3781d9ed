#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A block of columns x rows cells drawn as one piece: only the block's four outer
    corners are rounded, like a segmented switch. Each cell has an integer state; the
    mouse is handled per cell and reported through callbacks carrying the cell's column
    and row. A subclass draws each cell.

    Cells outside the grid are never written: a state change for one is ignored.
*/
class ConitguousButton : public juce::Component,
                         public juce::SettableTooltipClient
{
public:
    ConitguousButton (bool clickTogglesState, int numColumns, int numRows, float cornerRadius);

    /** Text of a cell, shown as the grid's tooltip while the pointer is over the cell. */
    std::function<juce::String (int col, int row)> cellTextFunction;

    /** Hover: (true, col, row) on entering a cell, (false, -1, -1) on leaving the grid. */
    std::function<void (bool over, int col, int row)> onMouseOverCell;

    /** A click flips the clicked cell's state between 0 and 1. */
    bool clickTogglesState;

    const int numColumns;
    const int numRows;
    const float cornerRadius;

    std::function<void (int state, int col, int row)> onCellStateChange;
    std::function<void (int col, int row)> onCellClick;
    std::function<void (int col, int row)> onCellMouseDown;
    std::function<void (int col, int row)> onCellMouseUp;

    virtual juce::String getCellText (int col, int row);

    /** The cell under a point in the component's pixels; points outside the component
        map to the nearest edge cell, and a grid of no size answers cell (0, 0). */
    virtual juce::Point<int> getCellAt (juce::Point<int>);

    /** Draws one cell; the cell's outline rounds the block's outer corners only. */
    virtual void drawCell (int state, bool enabled, bool mouseOver, bool mouseDown, int col, int row,
                           juce::Graphics&, const juce::Path& cellShape, const juce::Rectangle<float>& cellBounds) = 0;

    /** Stores a cell's state, telling onCellStateChange when notify is set; a cell
        outside the grid is ignored. */
    virtual void setCellState (int col, int row, int state, bool notify);

    int getCellState (int col, int row) const;

    /** A disabled cell ignores the mouse and is drawn as disabled; a cell outside the
        grid is ignored. */
    void setCellEnabled (int col, int row, bool enabled);
    bool isCellEnabled (int col, int row) const;
    bool isInGrid (int col, int row) const noexcept;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

protected:
    int indexOf (int col, int row) const noexcept   { return col + row * numColumns; }

    /** Makes the cell current and marks the press; false when the cell takes no part in
        mouse handling. */
    bool beginPress (juce::Point<int> cell);

    /** The press callbacks, in their order: mouse down, state change, click. */
    void reportPress (juce::Point<int> cell);

    std::vector<int> cellStates;      // row-major
    std::vector<bool> cellEnabled;
    bool isMouseOver = false;
    bool isMouseDown = false;
    int currentCol = 0;
    int currentRow = 0;

private:
    juce::Path createCellShape (int col, int row, float cellWidth, float cellHeight) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConitguousButton)
};
