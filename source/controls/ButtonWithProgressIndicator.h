#pragma once

#include "ButtonWithIntensityMarkerLookAndFeel.h"
#include "ProgressListener.h"

/** A text button that shows the progress of a measurement: a bar grows across it from
    the left, and it reads its busy text while the progress lies strictly between 0 and 1.
*/
class ButtonWithProgressIndicator : public juce::TextButton,
                                    public ProgressListener
{
public:
    ButtonWithProgressIndicator (const juce::String& idleText, const juce::String& busyText);
    ~ButtonWithProgressIndicator() override;

    void progressChanged (double progress) override;
    void resized() override;

    ButtonWithIntensityMarkerLookAndFeel lookAndFeel;
    const juce::String idleText;
    const juce::String busyText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonWithProgressIndicator)
};
