#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** A component rendered into an image, as JUCE paints it, with no window needed.

    Tests read colours at known spots (never glyph pixels: fonts differ between
    machines). When the environment variable VARNIC_SNAPSHOT_DIR names a folder,
    saveForReview writes the image there as PNG so that a person can look at it.
*/
class ComponentSnapshot
{
public:
    /** Renders the component and its children at their current size. */
    explicit ComponentSnapshot (juce::Component&);

    /** Renders the component with the graphics context's colour set beforehand, as a
        parent's paint may leave it. */
    ComponentSnapshot (juce::Component&, juce::Colour colourHeldByContext);

    /** Wraps an image that a test painted itself. */
    explicit ComponentSnapshot (juce::Image);

    juce::Colour getPixel (int x, int y) const;
    juce::Colour getPixel (juce::Point<float> p) const   { return getPixel ((int) p.x, (int) p.y); }

    /** How many pixels of the area pass the test. */
    int count (juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test) const;

    /** The smallest rectangle holding every pixel that passes the test (empty when none does). */
    juce::Rectangle<int> boundsOf (const std::function<bool (juce::Colour)>& test) const;

    const juce::Image& getImage() const noexcept   { return image; }

    /** Writes <name>.png into $VARNIC_SNAPSHOT_DIR when it is set; returns the file written. */
    juce::File saveForReview (const juce::String& name) const;

    /** Pixels equal up to rounding in each channel. */
    static testing::AssertionResult matches (juce::Colour actual, juce::Colour expected, int tolerance = 1);

    /** A pixel test for count and boundsOf: the colour up to rounding. */
    static std::function<bool (juce::Colour)> near (juce::Colour expected, int tolerance = 1);

    /** A pixel test for count and boundsOf: anything not fully transparent. */
    static bool painted (juce::Colour c)   { return c.getAlpha() != 0; }

private:
    juce::Image image;
};

namespace juce
{
    /** Lets GoogleTest print colours as ARGB words. */
    inline void PrintTo (const Colour& colour, std::ostream* os)   { *os << "0x" << colour.toString(); }
}
