/*
 * Draws a light grey no-entry sign, a ring crossed by a diagonal bar, on a transparent image, and
 * turns it into a scaled cursor with its hot spot at the centre.
 */
#include "NotAllowedCursor.h"

juce::Image NotAllowedCursor::createImage()
{
    juce::Image image (juce::Image::ARGB, imageSize, imageSize, true);
    juce::Graphics g (image);

    const auto centre = (float) imageSize * 0.5f;
    const auto outerRadius = centre - 2.0f;
    const auto stroke = 4.0f;

    // One light grey; the edges' antialiasing gives the varying opacity.
    g.setColour (juce::Colour (0xfff1f1f1));
    const auto ringRadius = outerRadius - stroke * 0.5f;
    g.drawEllipse (centre - ringRadius, centre - ringRadius, 2.0f * ringRadius, 2.0f * ringRadius, stroke);

    // ringRadius × cos 45°, so the bar's ends lie on the ring's centre line at the diagonal.
    const auto reach = ringRadius * juce::MathConstants<float>::sqrt2 * 0.5f;
    g.drawLine (centre - reach, centre - reach, centre + reach, centre + reach, stroke);
    return image;
}

juce::MouseCursor NotAllowedCursor::create()
{
    // The image's centre, divided by the scale into the cursor's units.
    const auto hotSpot = (int) ((float) imageSize / imageScale * 0.5f);
    return juce::MouseCursor (juce::ScaledImage (createImage(), imageScale), { hotSpot, hotSpot });
}
