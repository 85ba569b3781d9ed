/*
 * Captures a component as an image, either through JUCE's snapshot or by painting it into a fresh
 * transparent image. It then answers pixel questions on that image: single pixels, counts and
 * bounding boxes of pixels that pass a colour test, and colour matches within a tolerance.
 * saveForReview writes the image as a PNG, but only when the environment names a folder for it.
 */
#include "ComponentSnapshot.h"

ComponentSnapshot::ComponentSnapshot (juce::Component& component)
    : image (component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f))
{
}

// Painting starts with the given colour already set, for components that draw with the context's
// current colour; the image is at least 1 x 1, so an unsized component still gives one.
ComponentSnapshot::ComponentSnapshot (juce::Component& component, juce::Colour colourHeldByContext)
    : image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true)
{
    juce::Graphics g (image);
    g.setColour (colourHeldByContext);
    component.paintEntireComponent (g, true);
}

ComponentSnapshot::ComponentSnapshot (juce::Image painted)
    : image (std::move (painted))
{
}

juce::Colour ComponentSnapshot::getPixel (int x, int y) const
{
    jassert (juce::isPositiveAndBelow (x, image.getWidth()) && juce::isPositiveAndBelow (y, image.getHeight()));
    return image.getPixelAt (x, y);
}

int ComponentSnapshot::count (juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test) const
{
    // Clipped to the image, so an area partly outside counts only the pixels inside, and an area
    // wholly outside gives 0.
    area = area.getIntersection (image.getBounds());
    int result = 0;

    if (area.isEmpty())
        return result;

    // One view of the pixels for the whole scan; a lookup per pixel costs far more.
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (pixels.getPixelColour (x, y)))
                ++result;

    return result;
}

juce::Rectangle<int> ComponentSnapshot::boundsOf (const std::function<bool (juce::Colour)>& test) const
{
    juce::Rectangle<int> bounds;

    if (image.isNull())
        return bounds;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (test (pixels.getPixelColour (x, y)))
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}

juce::File ComponentSnapshot::saveForReview (const juce::String& name) const
{
    const auto folderName = juce::SystemStats::getEnvironmentVariable ("VARNIC_SNAPSHOT_DIR", {});

    // Without the variable nothing is written and an empty File comes back.
    if (folderName.isEmpty())
        return {};

    const juce::File folder (folderName);
    folder.createDirectory();

    auto file = folder.getChildFile (name + ".png");
    // Deleted first because FileOutputStream appends to a file that already exists.
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;

    // A non-fatal failure, so the test keeps running.
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        ADD_FAILURE() << "could not write " << file.getFullPathName();

    return file;
}

testing::AssertionResult ComponentSnapshot::matches (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // Each channel must lie within the tolerance: at tolerance 2, red 130 against 128 passes and
    // 131 fails.
    auto near = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };

    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << "pixel 0x" << actual.toString() << ", expected 0x" << expected.toString();
}

std::function<bool (juce::Colour)> ComponentSnapshot::near (juce::Colour expected, int tolerance)
{
    // Wraps matches as a predicate for count and boundsOf.
    return [expected, tolerance] (juce::Colour c) { return (bool) matches (c, expected, tolerance); };
}
