#pragma once

#include "CommonBarModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Finds the zoom of the editor that a component lives in.

    A component asks its nearest parent that is a CommonBarModel. The walk up the
    parent chain is only safe on the message thread (or a thread holding the message
    manager's lock), where the tree changes: a render thread must never call these. A
    view that renders on its own thread reads the zoom here when it lays itself out and
    hands the value to its paint.
*/
struct ZoomLookup
{
    /** The nearest parent that is the model, or nullptr when there is none or when
        called off the message thread without its lock (which walks nothing). */
    static CommonBarModel* findModel (const juce::Component&);

    /** The model's percentage, or 100 without a model above the component. */
    static int getScalePercent (const juce::Component&);

    /** The percentage as a factor: 1.0 at 100 percent, 2.0 at 200. */
    static float getZoom (const juce::Component&);

    /** A model's percentage as a factor, or the fallback without a model. */
    static float zoomOf (CommonBarModel* model, float fallback = 1.0f);
};
