#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Sends mouse events straight to one component's handlers, as JUCE would deliver
    them, without a window or a real pointer. Positions are in the component's pixels.
*/
class SyntheticMouse
{
public:
    explicit SyntheticMouse (juce::Component& target);

    static constexpr auto left = juce::ModifierKeys::leftButtonModifier;
    static constexpr auto right = juce::ModifierKeys::rightButtonModifier;
    static constexpr auto middle = juce::ModifierKeys::middleButtonModifier;

    void enter (juce::Point<float>);
    void move (juce::Point<float>);
    void exit (juce::Point<float>);
    void down (juce::Point<float>, juce::ModifierKeys buttonAndKeys = juce::ModifierKeys (left));
    void drag (juce::Point<float>, juce::ModifierKeys buttonAndKeys = juce::ModifierKeys (left));
    void up (juce::Point<float>, juce::ModifierKeys buttonAndKeys = juce::ModifierKeys (left));

    /** Press and release at one point. */
    void click (juce::Point<float>, juce::ModifierKeys buttonAndKeys = juce::ModifierKeys (left));

private:
    juce::MouseEvent makeEvent (juce::Point<float>, juce::ModifierKeys, bool dragged) const;

    juce::Component& target;
    juce::Point<float> downPosition;
    juce::Time downTime;
};
