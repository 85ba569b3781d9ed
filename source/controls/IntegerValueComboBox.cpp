/*
 * Sets up a value combo box for the integers 1 to 8. Two converters map between a value and its
 * prefix-number-suffix text, and then each value is passed in turn to selectValue.
 */
#include "IntegerValueComboBox.h"

#include "engine/settings/IntegerText.h"

IntegerValueComboBox::IntegerValueComboBox (const juce::String& prefix, const juce::String& suffix)
{
    textToValue = [prefix] (const juce::String& text, int& value)
    {
        value = IntegerText::readLeading (text.replace (prefix, {}));
        // Parsed values outside 1 to 8 are refused.
        return value >= minimumValue && value <= maximumValue;
    };

    valueToText = [prefix, suffix] (const int& value, juce::String& text)
    {
        if (value < minimumValue || value > maximumValue)
            return false;

        text = prefix + juce::String (value) + suffix;
        return true;
    };

    for (int value = minimumValue; value <= maximumValue; ++value)
        selectValue (value, false);
}
