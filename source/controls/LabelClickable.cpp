/*
 * Tells onClick about each press and whether it is the left button, then runs the label's own
 * handling.
 */
#include "LabelClickable.h"

void LabelClickable::mouseDown (const juce::MouseEvent& e)
{
    if (onClick != nullptr)
        onClick (e.mods.isLeftButtonDown());

    juce::Label::mouseDown (e);
}
