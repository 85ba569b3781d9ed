#pragma once

#include "TextEditorEx.h"

/** A one-line box holding an integer within fixed limits, shown as prefix + number +
    suffix. A value typed by the user is taken when Return is pressed; a value outside
    the limits is refused and the current value shown again.
*/
class TextEditorWithMinMaxInt : public TextEditorEx
{
public:
    /** An initial value outside the limits starts at the nearest limit. */
    TextEditorWithMinMaxInt (int minValue, int maxValue, int initialValue,
                             const juce::String& prefix, const juce::String& suffix);

    /** Takes a value within the limits, telling onValueChange when notify is set; false,
        with nothing changed, for a value outside them. */
    bool setValue (int newValue, bool notify);

    /** Reads the typed text (Return key); shows the current value's text afterwards. */
    void commitText();

    int getValue() const noexcept      { return value; }
    int getMinValue() const noexcept   { return minValue; }
    int getMaxValue() const noexcept   { return maxValue; }

    /** Told every value taken from the arrows or typed text, or set with notification. */
    std::function<void (int value)> onValueChange;

    /** Replaces the prefix + number + suffix display when set. */
    std::function<juce::String (int value)> valueToText;

    /** Replaces the default reading of typed text when set. */
    std::function<int (const juce::String& text)> textToValue;

private:
    juce::String getDisplayText() const;
    void showValue();

    int value = 0;
    const int minValue;
    const int maxValue;
    const juce::String prefix;
    const juce::String suffix;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditorWithMinMaxInt)
};
