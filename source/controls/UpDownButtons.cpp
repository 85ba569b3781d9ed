#include "UpDownButtons.h"

UpDownButtons::UpDownButtons()
    : ConitguousButton (false, 1, 2, 5.0f)
{
    onCellClick = [this] (int, int row)
    {
        const auto& callback = row == 0 ? onUp : onDown;

        if (callback != nullptr)
            callback();
    };
}

void UpDownButtons::drawCell (int, bool, bool, bool mouseDown, int, int row,
                              juce::Graphics& g, const juce::Path& cellShape,
                              const juce::Rectangle<float>& cellBounds)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (cellShape);

    // An equilateral triangle in a square centred in the cell, its base on the side of
    // the square nearer the line between the cells, so both arrows sit next to that line.
    const auto side = juce::jmin (cellBounds.getWidth(), cellBounds.getHeight()) - arrowInset;
    const auto half = side / 2.0f;
    const auto height = std::sqrt (3.0f) * half;
    const auto left = cellBounds.getCentreX() - half;
    const auto top = cellBounds.getCentreY() - half;

    juce::Path arrow;

    if (row == 0)
        arrow.addTriangle (left + half, top + side - height, left + side, top + side, left, top + side);
    else
        arrow.addTriangle (left, top, left + side, top, left + half, top + height);

    g.setColour (juce::Colour (mouseDown ? pressedArrowColour : arrowColour));
    g.fillPath (arrow);
}
