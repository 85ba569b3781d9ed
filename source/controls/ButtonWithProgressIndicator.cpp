#include "ButtonWithProgressIndicator.h"

#include "ZoomLookup.h"

ButtonWithProgressIndicator::ButtonWithProgressIndicator (const juce::String& idle, const juce::String& busy)
    : idleText (idle),
      busyText (busy)
{
    setLookAndFeel (&lookAndFeel);
    setButtonText (idleText);
    lookAndFeel.markers = { 0.0 };
}

ButtonWithProgressIndicator::~ButtonWithProgressIndicator()
{
    // The look-and-feel is a member and dies before the button's base.
    setLookAndFeel (nullptr);
}

void ButtonWithProgressIndicator::progressChanged (double progress)
{
    lookAndFeel.markers = { progress };

    // Exactly 0 and 1 are the measurement's start and end.
    setButtonText (progress == 0.0 || progress == 1.0 ? idleText : busyText);
    repaint();
}

void ButtonWithProgressIndicator::resized()
{
    lookAndFeel.scaleFactor = ZoomLookup::getZoom (*this);
    juce::TextButton::resized();
}
