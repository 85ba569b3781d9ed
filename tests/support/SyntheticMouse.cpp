/*
 * Builds JUCE mouse events by hand and calls the target's handlers directly. down records the
 * press position and time, and every later event carries them as its mouse-down data. This lets
 * handlers measure a drag from the press.
 */
#include "SyntheticMouse.h"

SyntheticMouse::SyntheticMouse (juce::Component& component)
    : target (component)
{
}

juce::MouseEvent SyntheticMouse::makeEvent (juce::Point<float> position, juce::ModifierKeys mods, bool dragged) const
{
    // The target is both the event component and the originator, and the click count is always 1.
    return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &target, &target, juce::Time::getCurrentTime(),
             downPosition, downTime, 1, dragged };
}

void SyntheticMouse::enter (juce::Point<float> p)  { target.mouseEnter (makeEvent (p, {}, false)); }
void SyntheticMouse::move (juce::Point<float> p)   { target.mouseMove (makeEvent (p, {}, false)); }
void SyntheticMouse::exit (juce::Point<float> p)   { target.mouseExit (makeEvent (p, {}, false)); }

void SyntheticMouse::down (juce::Point<float> p, juce::ModifierKeys mods)
{
    downPosition = p;
    // The press time is stored so that drag and up events report how long the button has been
    // held.
    downTime = juce::Time::getCurrentTime();
    target.mouseDown (makeEvent (p, mods, false));
}

void SyntheticMouse::drag (juce::Point<float> p, juce::ModifierKeys mods)
{
    target.mouseDrag (makeEvent (p, mods, true));
}

void SyntheticMouse::up (juce::Point<float> p, juce::ModifierKeys mods)
{
    // JUCE reports the released button in the modifiers of a mouse-up.
    target.mouseUp (makeEvent (p, mods, p != downPosition));
}

void SyntheticMouse::click (juce::Point<float> p, juce::ModifierKeys mods)
{
    down (p, mods);
    up (p, mods);
}
