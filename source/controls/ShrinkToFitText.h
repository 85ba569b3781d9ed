#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws one line of text whole where its box was sized for narrower fonts than the
    platform's: the text is first squeezed sideways, as JUCE's fitted text does, and only
    then drawn smaller. It never loses characters to an ellipsis, since a cut value or
    instruction reads as another one.
*/
struct ShrinkToFitText
{
    /** How far text may be squeezed sideways before its font gets smaller. */
    static constexpr float minimumHorizontalScale = 0.7f;

    static void draw (juce::Graphics&, const juce::String& text, juce::Rectangle<int> area,
                      juce::Justification, juce::Font font);

    /** A label's background and its text in the font given, shrunk to fit the label's
        text area; nothing of the text while the label is being edited. */
    static void drawLabel (juce::Graphics&, juce::Label&, juce::Font font);

    /** The font that lets text fit the width when squeezed at most as far as allowed. */
    static juce::Font fontFor (const juce::String& text, int width, juce::Font font);
};
