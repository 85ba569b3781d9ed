#pragma once

#include "ConitguousButton.h"

/** A grid of text cells that act as plain buttons (such as "<" ">"), or as toggles
    when clicks toggle the cells' states. */
class ContiguousTextButton : public ConitguousButton
{
public:
    /** texts holds one text per cell, in cell order (row by row). */
    ContiguousTextButton (bool clickTogglesState, int numColumns, int numRows,
                          const juce::StringArray& texts, float cornerRadius);

    void drawCell (int state, bool enabled, bool mouseOver, bool mouseDown, int col, int row,
                   juce::Graphics&, const juce::Path& cellShape, const juce::Rectangle<float>& cellBounds) override;

    const juce::StringArray texts;

private:
    juce::TextButton fontProbe;   // never shown: asks the look-and-feel for a button font of the cell's size

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContiguousTextButton)
};
