/*
 * Computes the editor's pixel geometry from a zoom factor. compute slices the window into the
 * stored areas, and the const getters then place children inside those areas, so compute must run
 * first. Design sizes are multiplied by the zoom and truncated, except in scaleDesignRectangle,
 * which rounds outward.
 */
#include "EditorLayout.h"

namespace
{
    int truncated (double value) noexcept   { return (int) value; }
}

juce::Rectangle<int> EditorLayout::inset (juce::Rectangle<int> r, int left, int top, int right, int bottom)
{
    // Only width and height are clamped; x and y still move by left and top when the rectangle
    // collapses.
    return { r.getX() + left, r.getY() + top,
             std::max (0, r.getWidth() - left - right), std::max (0, r.getHeight() - top - bottom) };
}

EditorLayout EditorLayout::compute (juce::Rectangle<int> bounds, float zoom, bool spotHelpShown)
{
    EditorLayout layout;
    auto remaining = bounds;

    layout.topBarArea = remaining.removeFromTop (truncated (24 * zoom));

    if (spotHelpShown)
        layout.spotHelpArea = inset (remaining.removeFromRight (truncated (210 * zoom)), 1, 2, 2, 2);

    auto left = remaining.removeFromLeft (truncated (180 * zoom));
    layout.selectorArea = inset (left.removeFromTop (truncated (45 * zoom)), 2, 2, 1, 1);
    layout.diagramArea = inset (left, 2, 1, 1, 2);

    // The right column keeps a margin of 1 beside the help panel, which has its own inset, and 2
    // at the window edge.
    const int right = spotHelpShown ? 1 : 2;
    layout.headerArea = inset (remaining.removeFromTop (truncated (25 * zoom)), 1, 2, right, 1);
    // The view takes 88 % of what the header leaves and the mode area the rest: at zoom 1 in a
    // 420-high window, 371 rows remain, so the view gets 326 and the mode area 45.
    layout.viewArea = inset (remaining.removeFromTop (truncated (0.88 * remaining.getHeight())), 1, 1, right, 1);
    layout.modeArea = inset (remaining, 1, 1, right, 2);
    return layout;
}

juce::Point<int> EditorLayout::getWindowSize (bool isPre, bool withAnalyzers, bool spotHelpShown, float zoom)
{
    const int helpWidth = spotHelpShown ? 210 : 0;
    // A pre instance is 180 wide whatever withAnalyzers says; post with analyzers and help at zoom
    // 1.25 gives 1387 × 525.
    const int width = isPre ? 180 + helpWidth : (withAnalyzers ? 900 : 180) + helpWidth;
    const int height = isPre ? 170 : 420;
    return { truncated (width * zoom), truncated (height * zoom) };
}

juce::Rectangle<int> EditorLayout::scaleDesignRectangle (juce::Rectangle<int> design, float zoom)
{
    const auto scaled = design.toDouble() * (double) zoom;
    // Flooring the origin and ceiling the far edges makes the result cover the scaled design: {73,
    // 197, 35, 35} at 1.25 becomes {91, 246, 44, 44}.
    const int x = (int) std::floor (scaled.getX()), y = (int) std::floor (scaled.getY());
    const int right = (int) std::ceil (scaled.getRight()), bottom = (int) std::ceil (scaled.getBottom());
    return { x, y, right - x, bottom - y };
}

juce::Rectangle<int> EditorLayout::getPrePostSelectorBounds (float zoom) const
{
    // The selectors share a bottom strip at most 25·zoom high, the pre/post one taking 60 % less a
    // 2-pixel gap; a 177 × 42 area at zoom 1 gives strips 104 and 71 wide, 25 high.
    const int m = std::min (selectorArea.getHeight(), truncated (25 * zoom));
    const int s = truncated (0.6 * selectorArea.getWidth());
    return { selectorArea.getX(), selectorArea.getBottom() - m, s - 2, m };
}

juce::Rectangle<int> EditorLayout::getGroupSelectorBounds (float zoom) const
{
    const int m = std::min (selectorArea.getHeight(), truncated (25 * zoom));
    const int s = truncated (0.6 * selectorArea.getWidth());
    return { selectorArea.getX() + s, selectorArea.getBottom() - m, selectorArea.getWidth() - s, m };
}

juce::Rectangle<int> EditorLayout::getConnectionBadgeBounds (float zoom) const
{
    // The badge fills what the strip leaves, less 2 pixels above and below, and falls to height 0
    // when nothing is left.
    const int m = std::min (selectorArea.getHeight(), truncated (25 * zoom));
    return { selectorArea.getX(), selectorArea.getY() + 2, selectorArea.getWidth(),
             std::max (0, selectorArea.getHeight() - m - 4) };
}

juce::Rectangle<int> EditorLayout::getOscilloscopeControlsBounds (float zoom) const
{
    const int c = std::min (viewArea.getWidth(), truncated (120 * zoom));
    return { viewArea.getRight() - c, viewArea.getY(), c, viewArea.getHeight() };
}

juce::Rectangle<int> EditorLayout::getOscilloscopeBounds (float zoom) const
{
    const int c = std::min (viewArea.getWidth(), truncated (120 * zoom));
    return viewArea.withWidth (viewArea.getWidth() - c);
}

juce::Rectangle<int> EditorLayout::getModeSelectorBounds (float zoom) const
{
    const int across = truncated (50 * zoom), down = truncated (10 * zoom);
    return inset (modeArea, across, down, across, down);
}

juce::Rectangle<int> EditorLayout::getDebugLabelBounds (float zoom) const
{
    const int height = std::min (diagramArea.getHeight(), truncated (20 * zoom));
    return diagramArea.withTop (diagramArea.getBottom() - height);
}

juce::Rectangle<int> EditorLayout::getExpansionButtonBounds (float zoom) const
{
    const int w = truncated (16 * zoom), h = truncated (70 * zoom);
    const int left = truncated (diagramArea.getRight() - 10 * zoom) - w / 2;
    const int top = truncated (diagramArea.getHeight() / 2 + diagramArea.getY() - 30 * zoom) - h / 2;
    return { left, top, w, h };
}

juce::Rectangle<int> EditorLayout::getMatchGainMenuButtonBounds (juce::Rectangle<int> matchGainButton, float zoom)
{
    return { matchGainButton.getRight(), matchGainButton.getY(), std::max (0, truncated (10 * zoom)),
             matchGainButton.getHeight() };
}
