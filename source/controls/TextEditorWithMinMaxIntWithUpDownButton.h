#pragma once

#include "TextEditorWithMinMaxInt.h"
#include "UpDownButtons.h"

/** An integer box with a column of two arrows beside it that step the value by one. */
class TextEditorWithMinMaxIntWithUpDownButton : public juce::Component
{
public:
    TextEditorWithMinMaxIntWithUpDownButton (int minValue, int maxValue, int initialValue,
                                             const juce::String& prefix, const juce::String& suffix);

    void resized() override;

    /** The arrows' width, the same at every zoom. */
    static constexpr int arrowsWidth = 20;

    const std::unique_ptr<TextEditorWithMinMaxInt> textEditor;
    UpDownButtons upDownButtons;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditorWithMinMaxIntWithUpDownButton)
};
