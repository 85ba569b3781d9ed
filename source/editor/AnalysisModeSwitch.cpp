#include "AnalysisModeSwitch.h"

#include "AnalysisModeTable.h"
#include "engine/GroupTables.h"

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
    const int group = processor.settings.group;

    if (AnalysisModeTable::find (mode) == nullptr || ! juce::isPositiveAndBelow (group, numGroups))
        return false;

    GroupTables::getInstance().publishSharedParameters (group, processor.settings.getModeParameters (mode).sharedParameters, commandWord);
    return true;
}
