/*
 * Puts an integer box next to a column of up and down arrows. The arrows step the value through
 * setValue with notification, so the editor's limits and onValueChange apply to arrow clicks just
 * as they do to typed values.
 */
#include "TextEditorWithMinMaxIntWithUpDownButton.h"

TextEditorWithMinMaxIntWithUpDownButton::TextEditorWithMinMaxIntWithUpDownButton (int minValue, int maxValue,
                                                                                  int initialValue,
                                                                                  const juce::String& prefix,
                                                                                  const juce::String& suffix)
    : textEditor (std::make_unique<TextEditorWithMinMaxInt> (minValue, maxValue, initialValue, prefix, suffix))
{
    addAndMakeVisible (*textEditor);
    addAndMakeVisible (upDownButtons);

    // At a limit, setValue refuses the step. With a maximum of 10, pressing up at 10 asks for 11,
    // gets false, and nothing changes.
    upDownButtons.onUp = [this] { textEditor->setValue (textEditor->getValue() + 1, true); };
    upDownButtons.onDown = [this] { textEditor->setValue (textEditor->getValue() - 1, true); };
}

void TextEditorWithMinMaxIntWithUpDownButton::resized()
{
    auto area = getLocalBounds();
    // The arrows keep their fixed width; the editor takes whatever width is left.
    upDownButtons.setBounds (area.removeFromRight (arrowsWidth));
    textEditor->setBounds (area);
}
