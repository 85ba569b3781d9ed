#pragma once

#include "BypassParameter.h"
#include "ProcessLog.h"
#include "SandwichParameterForSerialization.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** One instance of the plug-in: a pre instance before the plug-ins under test or a
    post instance after them. It owns the engine objects and wires them to the host's
    calls; each of them does its own job.
*/
class VarnicAudioProcessor : public juce::AudioProcessor
{
public:
    VarnicAudioProcessor();
    ~VarnicAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;

    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout&) const override;

    //==============================================================================
    /** The product folder under the user's application-data folder, created when missing. */
    static juce::String getProductFolder (const juce::String& productFolderName);

    //==============================================================================
    SandwichParameterForSerialization settings;

    // Written by the restore and the audio thread, read by the editor.
    RelaxedAtomic<int> smoothedLatency { 0 };
    RelaxedAtomic<int> measuredLatency { 0 };

private:
    std::unique_ptr<BypassParameter> bypassParameter;
    juce::SharedResourcePointer<ProcessLog> logger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarnicAudioProcessor)
};
