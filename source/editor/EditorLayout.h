#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where everything of the plug-in window goes, at a zoom factor z (percent / 100).

    The window is cut into seven areas: the top bar, the spot-help panel at the right
    while it is shown, the left column (selector row above the diagram) and the right
    column (header, view, mode selector). The functions below place the children inside
    those areas. All amounts are truncated to whole pixels.
*/
struct EditorLayout
{
    juce::Rectangle<int> topBarArea, spotHelpArea, selectorArea, diagramArea, headerArea, viewArea, modeArea;

    /** The areas of a window with the given local bounds. */
    static EditorLayout compute (juce::Rectangle<int> bounds, float zoom, bool spotHelpShown);

    /** The window size for a role, with or without the analyzers and the spot-help panel. */
    static juce::Point<int> getWindowSize (bool isPre, bool withAnalyzers, bool spotHelpShown, float zoom);

    /** The smallest whole-pixel rectangle holding a rectangle drawn for 100 %, scaled. */
    static juce::Rectangle<int> scaleDesignRectangle (juce::Rectangle<int> design, float zoom);

    /** Shrinks a rectangle by each side's amount; width and height never go below 0. */
    static juce::Rectangle<int> inset (juce::Rectangle<int>, int left, int top, int right, int bottom);

    // The selector row: the pre/post and group selectors at the bottom, the badge above.
    juce::Rectangle<int> getPrePostSelectorBounds (float zoom) const;
    juce::Rectangle<int> getGroupSelectorBounds (float zoom) const;
    juce::Rectangle<int> getConnectionBadgeBounds (float zoom) const;

    // The view area: the oscilloscope's panel takes a strip at its right.
    juce::Rectangle<int> getOscilloscopeControlsBounds (float zoom) const;
    juce::Rectangle<int> getOscilloscopeBounds (float zoom) const;

    juce::Rectangle<int> getModeSelectorBounds (float zoom) const;
    juce::Rectangle<int> getDebugLabelBounds (float zoom) const;

    /** A tab on the diagram's right edge, a little above its middle. */
    juce::Rectangle<int> getExpansionButtonBounds (float zoom) const;

    /** The narrow menu button right of the match-gain button. */
    static juce::Rectangle<int> getMatchGainMenuButtonBounds (juce::Rectangle<int> matchGainButton, float zoom);

    // Controls on the diagram, as drawn at 100 %.
    static inline const juce::Rectangle<int> latencyCorrectionButtonDesign { 73, 197, 35, 35 };
    static inline const juce::Rectangle<int> latencyLabelDesign { 60, 228, 60, 13 };
    static inline const juce::Rectangle<int> matchGainButtonDesign { 75, 269, 30, 30 };
    static inline const juce::Rectangle<int> bypassGainSliderDesign { 120, 264, 40, 40 };
    static inline const juce::Rectangle<int> passGainSliderDesign { 20, 264, 40, 40 };
    static inline const juce::Rectangle<int> phaseInvertButtonDesign { 31, 315, 18, 18 };
    static inline const juce::Rectangle<int> muteButtonDesign { 114, 383, 22, 22 };
    static inline const juce::Rectangle<int> outputChannelSelectorDesign { 144, 383, 22, 22 };
};
