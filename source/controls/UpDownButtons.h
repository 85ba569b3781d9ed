#pragma once

#include "ConitguousButton.h"

/** A column of two arrow cells, up above down, each firing once when pressed. */
class UpDownButtons : public ConitguousButton
{
public:
    UpDownButtons();

    void drawCell (int state, bool enabled, bool mouseOver, bool mouseDown, int col, int row,
                   juce::Graphics&, const juce::Path& cellShape, const juce::Rectangle<float>& cellBounds) override;

    /** Space between each arrow's square and the cell's shorter side, in pixels. */
    float arrowInset = 2.0f;

    std::function<void()> onUp;
    std::function<void()> onDown;

    static constexpr juce::uint32 pressedArrowColour = 0xff2db2d6;
    static constexpr juce::uint32 arrowColour = 0xffd3d3d3;   // lightgrey

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpDownButtons)
};
