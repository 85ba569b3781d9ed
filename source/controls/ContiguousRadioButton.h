#pragma once

#include "ConitguousButton.h"

/** A grid of cells of which at most one is selected (state 1). */
class ContiguousRadioButton : public ConitguousButton
{
public:
    ContiguousRadioButton (int numColumns, int numRows, float cornerRadius, bool allowDeselect);

    /** Selects a cell and clears the others, without calling any callback (to show a
        selection made elsewhere). With allowDeselect, selecting the selected cell clears
        it. A cell outside the grid clears every cell. */
    void selectCell (int col, int row);

    void mouseDown (const juce::MouseEvent&) override;

    /** A click on the selected cell clears it. */
    bool allowDeselect;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContiguousRadioButton)
};
