#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws a text turned a quarter turn counter-clockwise, reading upward, centred in the
    on-screen area it occupies; shortened with an ellipsis when it does not fit.
*/
void drawVerticalText (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area,
                       juce::Colour colour, const juce::Font& font);
