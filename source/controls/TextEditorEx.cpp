/*
 * Reports the pointer entering and leaving through reportMouseEnterExit.
 */
#include "TextEditorEx.h"

void TextEditorEx::mouseEnter (const juce::MouseEvent&)
{
    reportMouseEnterExit (true);
}

void TextEditorEx::mouseExit (const juce::MouseEvent&)
{
    reportMouseEnterExit (false);
}
