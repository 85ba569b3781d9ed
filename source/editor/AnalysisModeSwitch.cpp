/*
 * Changes the processor's analysis mode. store records the new mode and decides whether output
 * must restart. publish sends the mode's shared parameters. followSampleRate keeps the Frequency
 * Response pulse period in step with the sample rate.
 */
#include "AnalysisModeSwitch.h"

#include "AnalysisModeTable.h"
#include "engine/generators/ResponsePulsePeriod.h"

int AnalysisModeSwitch::store (VarnicAudioProcessor& processor, int mode)
{
    const int oldMode = processor.settings.analysisMode;

    // Any real change except one between the two modes that share a parameter set raises the
    // restart request.
    if (mode != oldMode && ! AnalysisModeTable::isSwitchWithinSharedSet (oldMode, mode))
        processor.feedIn.restartRequest.exchange (true);

    processor.settings.analysisMode = mode;
    return oldMode;
}

bool AnalysisModeSwitch::publish (VarnicAudioProcessor& processor, int mode, juce::int32 commandWord)
{
    if (AnalysisModeTable::find (mode) == nullptr)
        return false;

    // The Frequency Response pulse period depends on the sample rate, so it is set before the
    // record is sent.
    if (mode == analysisModeFrequencyResponse)
        ResponsePulsePeriod::apply (processor.settings, processor.getSampleRate());

    return processor.publishSharedParameters (processor.settings.getModeParameters (mode).sharedParameters, commandWord);
}

bool AnalysisModeSwitch::followSampleRate (VarnicAudioProcessor& processor)
{
    // If apply reports no change, there is nothing to send.
    if (! ResponsePulsePeriod::apply (processor.settings, processor.getSampleRate()))
        return false;

    // A new period is published only while Frequency Response is the current mode. In any other
    // mode it waits in the settings until that mode is published.
    return processor.settings.analysisMode == analysisModeFrequencyResponse
        && publish (processor, analysisModeFrequencyResponse, sharedParametersChanged);
}
