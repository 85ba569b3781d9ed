#pragma once

#include "ContiguousRadioButton.h"

/** A radio grid of one column and two cells, each showing a vector image. */
class ContiguousSVGRadioButton : public ContiguousRadioButton
{
public:
    struct ImageSpec
    {
        const void* pathData;   // a path in JUCE's stored format (juce::Path::loadPathFromData)
        int pathDataSize;
        float scale;            // of the largest size that fits the cell
        float offsetX;          // in pixels
        float offsetY;
    };

    /** One image per cell; colours: background when not selected, background when
        selected, image when not selected, image when selected. Cell (0, 0) starts selected. */
    ContiguousSVGRadioButton (const juce::Array<ImageSpec>& images, float cornerRadius,
                              juce::Colour background, juce::Colour selectedBackground,
                              juce::Colour image, juce::Colour selectedImage);

    void drawCell (int state, bool enabled, bool mouseOver, bool mouseDown, int col, int row,
                   juce::Graphics&, const juce::Path& cellShape, const juce::Rectangle<float>& cellBounds) override;

    const juce::Array<ImageSpec> images;
    juce::OwnedArray<juce::DrawablePath> drawables;
    const std::array<juce::Colour, 4> colours;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContiguousSVGRadioButton)
};
