#include "AnalysisModeSwitch.h"

#include "AnalysisModeTable.h"

int AnalysisModeSwitch::store (VarnicAudioProcessor& processor, int mode)
{
    const int oldMode = processor.settings.analysisMode;

    if (mode != oldMode && ! AnalysisModeTable::isSwitchWithinSharedSet (oldMode, mode))
        processor.feedIn.restartRequest.exchange (true);

    processor.settings.analysisMode = mode;
    return oldMode;
}

bool AnalysisModeSwitch::publish (VarnicAudioProcessor& processor, int mode, juce::int32 commandWord)
{
    if (AnalysisModeTable::find (mode) == nullptr)
        return false;

    return processor.publishSharedParameters (processor.settings.getModeParameters (mode).sharedParameters, commandWord);
}
