/*
 * Passes pointer entry and exit on to reportMouseEnterExit, as true or false.
 */
#include "ComboBoxEx.h"

void ComboBoxEx::mouseEnter (const juce::MouseEvent&)
{
    reportMouseEnterExit (true);
}

void ComboBoxEx::mouseExit (const juce::MouseEvent&)
{
    reportMouseEnterExit (false);
}
