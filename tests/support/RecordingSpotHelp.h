#pragma once

#include "controls/SpotHelpViewIF.h"

/** A spot-help panel for tests: records every text it is asked to show, in order. */
class RecordingSpotHelp : public SpotHelpViewIF
{
public:
    void updateHelpView() override;

    juce::StringArray texts;
};
