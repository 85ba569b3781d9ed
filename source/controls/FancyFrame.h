#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A titled frame: a rounded outline with a filled title bar. The frame draws only
    itself; its parent lays the framed controls (the frame's siblings) out in
    getContentBounds().
*/
class FancyFrame : public juce::Component
{
public:
    explicit FancyFrame (const juce::String& title);

    void paint (juce::Graphics&) override;

    /** The area inside the frame and below its title bar, in the parent's coordinates,
        at the editor's current zoom. */
    juce::Rectangle<int> getContentBounds() const;

    juce::String title;

private:
    int getTitleBarHeight() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FancyFrame)
};
