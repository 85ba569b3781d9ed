#pragma once

#include "ComboBoxWithValue.h"

/** A value combo box for the integers 1 to 8, each shown as prefix + number + suffix
    (the group selector's items read Gr#1 to Gr#8). Starts with nothing selected.
*/
class IntegerValueComboBox : public ComboBoxWithValue<int>
{
public:
    IntegerValueComboBox (const juce::String& prefix, const juce::String& suffix);

    static constexpr int minimumValue = 1;
    static constexpr int maximumValue = 8;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IntegerValueComboBox)
};
