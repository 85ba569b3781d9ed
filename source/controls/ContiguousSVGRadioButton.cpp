/*
 * Draws a two-cell radio grid of vector images. The constructor turns each ImageSpec into a
 * DrawablePath at the same index as its cell. drawCell fills the cell's clipped outline with the
 * background colour for its state, then scales, centres and recolours that cell's drawable.
 */
#include "ContiguousSVGRadioButton.h"

ContiguousSVGRadioButton::ContiguousSVGRadioButton (const juce::Array<ImageSpec>& cellImages, float radius,
                                                    juce::Colour background, juce::Colour selectedBackground,
                                                    juce::Colour image, juce::Colour selectedImage)
    : ContiguousRadioButton (1, 2, radius, false),
      images (cellImages),
      colours { background, selectedBackground, image, selectedImage }
{
    for (const auto& cellImage : images)
    {
        juce::Path path;
        // A negative size is read as no data.
        path.loadPathFromData (cellImage.pathData, (size_t) juce::jmax (0, cellImage.pathDataSize));

        auto* drawable = drawables.add (new juce::DrawablePath());
        drawable->setPath (path);
        drawable->setFill (image);
    }

    selectCell (0, 0);
}

void ContiguousSVGRadioButton::drawCell (int state, bool, bool, bool, int col, int row,
                                         juce::Graphics& g, const juce::Path& cellShape,
                                         const juce::Rectangle<float>& cellBounds)
{
    const auto cell = indexOf (col, row);
    const auto selected = state == 1;
    const auto image = images[cell];    // a cell without an image shows only its background

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (cellShape);
    // The origin moves to the cell's corner plus the image offset only after the clip is set, so
    // the offset shifts the image but not the filled area.
    g.setOrigin ({ (int) (cellBounds.getX() + image.offsetX), (int) (cellBounds.getY() + image.offsetY) });
    g.setColour (colours[selected ? 1 : 0]);
    g.fillAll();

    auto* drawable = drawables[cell];
    const auto bounds = drawable != nullptr ? drawable->getDrawableBounds() : juce::Rectangle<float>();

    // A path with no width or height leaves only the background.
    if (bounds.isEmpty())
        return;

    // Scaled to the image's share of the largest size that fits, centred in the cell.
    const auto w = cellBounds.getWidth(), h = cellBounds.getHeight();
    // A 40 x 30 cell and a 20 x 10 path give min(2, 3) = 2, and a scale of 0.8 makes that 1.6. The
    // result is a 32 x 16 image centred at (20, 15) from the shifted origin.
    const auto scale = juce::jmin (w / bounds.getWidth(), h / bounds.getHeight()) * image.scale;

    const auto transform = juce::AffineTransform::scale (scale)
                               .translated (-bounds.getX() * scale + w * 0.5f - bounds.getWidth() * scale * 0.5f,
                                            -bounds.getY() * scale + h * 0.5f - bounds.getHeight() * scale * 0.5f);

    // The fill is set on every draw because the image colour depends on the selection.
    drawable->setFill (colours[selected ? 3 : 2]);
    drawable->draw (g, 1.0f, transform);
}
