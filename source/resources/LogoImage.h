#pragma once

#include <juce_graphics/juce_graphics.h>

/** The product's logo: the name "VARNIC" as a slanted wordmark over a two-coloured rule
    (the bypassed signal's colour, then the processed signal's), on a transparent
    background, 341 x 50 pixels.
*/
class LogoImage
{
public:
    static constexpr int width = 341;
    static constexpr int height = 50;

    /** The logo, drawn on first use and then shared for the life of the module. */
    static juce::Image get();

    /** The letters' centre lines within the logo's box, before they are stroked. */
    static juce::Path createLetterLines();

    /** The rule's two halves under the letters, in logo pixels. */
    static juce::Rectangle<float> getRule (bool secondHalf);

private:
    static juce::Image draw();

    LogoImage() = delete;
};
