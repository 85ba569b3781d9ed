/*
 * Lets the toggle button handle the pointer entering and leaving first, then reports each event
 * onward.
 */
#include "ToggleButtonEx.h"

void ToggleButtonEx::mouseEnter (const juce::MouseEvent& e)
{
    juce::ToggleButton::mouseEnter (e);
    reportMouseEnterExit (true);
}

void ToggleButtonEx::mouseExit (const juce::MouseEvent& e)
{
    juce::ToggleButton::mouseExit (e);
    reportMouseEnterExit (false);
}
