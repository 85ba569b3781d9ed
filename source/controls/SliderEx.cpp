/*
 * Runs the slider's own enter and exit handling, then reports the event.
 */
#include "SliderEx.h"

void SliderEx::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    reportMouseEnterExit (true);
}

void SliderEx::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    reportMouseEnterExit (false);
}
