#pragma once

#include "ComboBoxEx.h"

/** A combo box whose items carry values: the owner works with values, the box turns
    them into item texts and ids and back, and reports the value the user picks or types.

    Items are only ever added, by selectValue; their ids run 1, 2, 3 ... in that order.
*/
template <typename ValueType>
class ComboBoxWithValue : public ComboBoxEx
{
public:
    struct Item
    {
        int id;
        juce::String text;
        ValueType value;
    };

    ComboBoxWithValue()
    {
        onChange = [this] { comboChanged(); };
    }

    /** Shows the value's item, adding one when the value is new and valueToText allows
        it. Never notifies. True exactly when an item was added. */
    bool selectValue (const ValueType& value, bool select)
    {
        if (const auto* item = findItem (value))
        {
            if (select)
                setSelectedId (item->id, juce::dontSendNotification);

            return false;
        }

        juce::String text;

        if (valueToText == nullptr || ! valueToText (value, text))
            return false;

        items.push_back ({ ++nextItemId, text, value });

        if (text.isNotEmpty())
            addItem (text, nextItemId);

        if (select)
            setSelectedId (nextItemId, juce::dontSendNotification);

        return true;
    }

    /** Told the value that the user chose. */
    std::function<void (const ValueType& value)> onValueChange;

    /** Parses typed text; false rejects it. */
    std::function<bool (const juce::String& text, ValueType& value)> textToValue;

    /** Formats a value; false means the value is not allowed. */
    std::function<bool (const ValueType& value, juce::String& text)> valueToText;

    const std::vector<Item>& getItems() const noexcept   { return items; }

private:
    const Item* findItem (const ValueType& value) const
    {
        for (const auto& item : items)
            if (item.value == value)
                return &item;

        return nullptr;
    }

    const Item* findItemWithId (int id) const
    {
        for (const auto& item : items)
            if (item.id == id)
                return &item;

        return nullptr;
    }

    void comboChanged()
    {
        if (const auto* item = findItemWithId (getSelectedId()))
        {
            report (item->value);
            return;
        }

        // Typed text: a rejected text stays shown and reports nothing.
        ValueType value {};

        if (textToValue != nullptr && textToValue (getText(), value))
        {
            selectValue (value, true);
            report (value);
        }
    }

    void report (const ValueType& value)
    {
        if (onValueChange != nullptr)
            onValueChange (value);
    }

    std::vector<Item> items;
    int nextItemId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBoxWithValue)
};
