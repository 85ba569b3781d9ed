/*
 * Draws a titled frame whose bar height follows the editor's zoom, and gives the parent the inner
 * area for the framed controls.
 */
#include "FancyFrame.h"

#include "ColourPalette.h"
#include "ZoomLookup.h"

FancyFrame::FancyFrame (const juce::String& titleText)
    : title (titleText)
{
}

int FancyFrame::getTitleBarHeight() const
{
    // 12 pixels at 100 percent; a zoom of 1.5 gives 18, capped at the frame's height.
    return juce::jmin (getHeight(), (int) (12.0f * ZoomLookup::getZoom (*this)));
}

juce::Rectangle<int> FancyFrame::getContentBounds() const
{
    const auto titleBar = getTitleBarHeight();

    // getX and getY put the area in the parent's coordinates, inset 2 pixels on each side; jmax
    // keeps a small frame from giving negative sizes.
    return { getX() + 2, getY() + 2 + titleBar,
             juce::jmax (0, getWidth() - 4), juce::jmax (0, getHeight() - titleBar - 4) };
}

void FancyFrame::paint (juce::Graphics& g)
{
    const auto zoom = ZoomLookup::getZoom (*this);
    const auto titleBar = getTitleBarHeight();

    juce::Path outline;
    outline.addRoundedRectangle (getLocalBounds().toFloat(), 5.0f);

    g.setColour (themeTextColour);
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    // Clipped to the outline, the bar takes the frame's rounded top corners.
    g.reduceClipRegion (outline);
    // Filled in the outline's text colour, which is still set.
    g.fillRect (0, 0, getWidth(), titleBar);

    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (9.0f * zoom, juce::Font::bold));
    g.drawText (title, 0, 0, getWidth(), titleBar, juce::Justification::centred, true);
}
