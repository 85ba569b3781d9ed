#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The pointer shown over a control that does not react in the current mode: a light
    grey circle crossed by a diagonal bar, drawn in code at twice the logical size.
*/
struct NotAllowedCursor
{
    /** Pixels of the image: 32 x 32, covering 16 x 16 logical pixels. */
    static constexpr int imageSize = 32;
    static constexpr float imageScale = 2.0f;

    /** The image alone, ARGB on a transparent background. */
    static juce::Image createImage();

    /** The cursor, its hot spot at the circle's centre (8, 8). */
    static juce::MouseCursor create();
};
