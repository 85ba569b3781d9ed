/*
 * Keeps an integer between fixed limits and shows it as text. setValue and typed text both reject
 * values outside the limits. Every path ends in showValue, which rewrites the box from the stored
 * value, so the box never keeps text that was refused.
 */
#include "TextEditorWithMinMaxInt.h"

#include "engine/settings/IntegerText.h"

TextEditorWithMinMaxInt::TextEditorWithMinMaxInt (int minimum, int maximum, int initialValue,
                                                  const juce::String& prefixText, const juce::String& suffixText)
    : minValue (minimum),
      maxValue (maximum),
      prefix (prefixText),
      suffix (suffixText)
{
    jassert (minimum <= maximum);

    setJustification (juce::Justification::centred);
    // A start value outside the limits is clamped: with limits 1 to 10, a start value of 20 begins
    // at 10.
    value = juce::jlimit (minValue, maxValue, initialValue);
    showValue();

    // Only Return takes typed text; losing the focus leaves it shown until then.
    onReturnKey = [this] { commitText(); };
}

bool TextEditorWithMinMaxInt::setValue (int newValue, bool notify)
{
    // A refused value leaves both the stored value and the shown text untouched.
    if (newValue < minValue || newValue > maxValue)
        return false;

    value = newValue;

    if (notify && onValueChange != nullptr)
        onValueChange (value);

    showValue();
    return true;
}

void TextEditorWithMinMaxInt::commitText()
{
    const auto text = getText();

    // Without a parser the prefix's length is skipped whatever was typed there; reading
    // stops before the suffix.
    const auto typed = textToValue != nullptr ? textToValue (text)
                                              : IntegerText::readLeading (text.substring (prefix.length()));

    // A typed value outside the limits is dropped without notifying anyone. With limits 0 to 100,
    // typing 150 keeps the old value.
    if (typed >= minValue && typed <= maxValue)
    {
        value = typed;

        if (onValueChange != nullptr)
            onValueChange (value);
    }

    // Runs whether or not the typed value was taken, so refused or badly formed text goes back to
    // the current value.
    showValue();
}

juce::String TextEditorWithMinMaxInt::getDisplayText() const
{
    return valueToText != nullptr ? valueToText (value) : prefix + juce::String (value) + suffix;
}

void TextEditorWithMinMaxInt::showValue()
{
    // Writes the text without a change message, so showing a value does not count as typing.
    setText (getDisplayText(), false);
}
