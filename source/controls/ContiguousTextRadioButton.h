#pragma once

#include "ContiguousRadioButton.h"

/** A radio grid with a text in each cell, such as "Pre" / "Post". */
class ContiguousTextRadioButton : public ContiguousRadioButton
{
public:
    /** texts holds one text per cell, in cell order (row by row). Cell (selCol, selRow)
        starts selected; a cell outside the grid, such as (-1, -1), selects nothing. */
    ContiguousTextRadioButton (int numColumns, int numRows, const juce::StringArray& texts,
                               int selCol, int selRow, float cornerRadius, bool allowDeselect);

    void drawCell (int state, bool enabled, bool mouseOver, bool mouseDown, int col, int row,
                   juce::Graphics&, const juce::Path& cellShape, const juce::Rectangle<float>& cellBounds) override;

    const juce::StringArray texts;

private:
    juce::TextButton fontProbe;   // never shown: asks the look-and-feel for a button font of the cell's size

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContiguousTextRadioButton)
};
