/*
 * Builds an icon button from stored path data, turning each path into a filled drawable handed to
 * juce::DrawableButton as the normal and toggled-on images. Painting puts an optional background
 * under the button and an optional outline and paint hook over it. Hover goes to
 * MouseEnterExitCallback, and clicks also go to onClickWithModifiers.
 */
#include "SVGButton.h"

#include "ColourPalette.h"

namespace
{
    std::unique_ptr<juce::DrawablePath> makeImage (const void* pathData, int pathDataSize, juce::Colour colour)
    {
        juce::Path path;
        // A negative size is read as 0 bytes.
        path.loadPathFromData (pathData, (size_t) juce::jmax (0, pathDataSize));

        auto image = std::make_unique<juce::DrawablePath>();
        image->setPath (path);
        image->setFill (colour);
        return image;
    }

    // Only an ARGB of exactly zero counts as none; other transparent colours are still painted.
    bool isNone (juce::Colour colour)   { return colour.getARGB() == 0; }
}

SVGButton::SVGButton (const juce::String& name, const void* pathData, int pathDataSize,
                      const void* onPathData, int onPathDataSize,
                      juce::Colour background, juce::Colour outline, juce::Colour image)
    : juce::DrawableButton (name, ImageFitted),
      backgroundColour (background),
      outlineColour (outline),
      imageColour (image)
{
    // The button keeps copies of the images.
    const auto normal = makeImage (pathData, pathDataSize, imageColour);
    // Without a separate on-image, the toggled-on state shows the normal shape in
    // svgButtonOnColour.
    const auto on = onPathData != nullptr ? makeImage (onPathData, onPathDataSize, imageColour)
                                          : makeImage (pathData, pathDataSize, svgButtonOnColour);

    // Only the normal slot and the toggled-on normal slot are filled.
    setImages (normal.get(), nullptr, nullptr, nullptr, on.get());
    // Leaves a 4-pixel inset between the button edge and the fitted image.
    setEdgeIndent (4);
    repaint();
    resized();
}

// Delegates with white images and no outline, passing null on-data and size 0 when onIcon is
// absent.
SVGButton::SVGButton (const juce::String& name, IconPaths::Icon icon, juce::Colour background,
                      std::optional<IconPaths::Icon> onIcon)
    : SVGButton (name, IconPaths::getPathData (icon).getData(), (int) IconPaths::getPathData (icon).getSize(),
                 onIcon ? IconPaths::getPathData (*onIcon).getData() : nullptr,
                 onIcon ? (int) IconPaths::getPathData (*onIcon).getSize() : 0,
                 background, juce::Colour (0x00000000), juce::Colours::white)
{
}

void SVGButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseEnter (e);
    reportMouseEnterExit (true);
}

void SVGButton::mouseExit (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseExit (e);
    reportMouseEnterExit (false);
}

void SVGButton::clicked (const juce::ModifierKeys& modifiers)
{
    // The base handling runs first, then the callback receives the same modifiers.
    juce::DrawableButton::clicked (modifiers);

    if (onClickWithModifiers != nullptr)
        onClickWithModifiers (modifiers);
}

void SVGButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (! isNone (backgroundColour))
    {
        g.setColour (backgroundColour);
        g.fillRect (getLocalBounds());
    }

    juce::DrawableButton::paintButton (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    if (! isNone (outlineColour))
    {
        g.setColour (outlineColour);
        g.drawRect (getLocalBounds(), 1);
    }

    if (paintFunction != nullptr)
        paintFunction (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}
