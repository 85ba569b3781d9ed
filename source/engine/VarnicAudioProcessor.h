#pragma once

#include "AnalysisFrameChannel.h"
#include "AudioFifoBuffer.h"
#include "engine/bypass/BypassDetector.h"
#include "engine/bypass/BypassParameter.h"
#include "engine/pairing/Connection.h"
#include "engine/pairing/GroupCommand.h"
#include "engine/latency/DelayLine.h"
#include "FeedIn.h"
#include "engine/latency/LatencyEstimator.h"
#include "engine/latency/LatencyMeasurement.h"
#include "LevelMatcher.h"
#include "ProcessLog.h"
#include "engine/settings/SandwichParameterForSerialization.h"
#include "engine/generators/SignalGenerator.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** One instance of the plug-in: a pre instance before the plug-ins under test or a
    post instance after them. It owns the engine objects and wires them to the host's
    calls; each of them does its own job.

    Threads: the host's audio thread runs processBlock; everything else (construction,
    prepareToPlay, state, timers, the editor) runs on the message thread. The editor
    reaches the audio thread only through the request flags below and the settings'
    relaxed atomic fields.
*/
class VarnicAudioProcessor : public juce::AudioProcessor,
                             public ConnectionStatusListener
{
public:
    VarnicAudioProcessor();
    ~VarnicAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;

    using AudioProcessor::processBlock;
    using AudioProcessor::processBlockBypassed;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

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

    /** A state the program writes is a few kilobytes. A bigger one is ignored: the host
        restores it on its message thread, and reading this much already takes most of
        a frame. */
    static constexpr int maxStateBytes = 256 * 1024;

    bool isBusesLayoutSupported (const BusesLayout&) const override;

    //==============================================================================
    /** Message thread: makes the instance a pre (true) or a post instance. Parameter set 0
        belongs to the audio thread while the instance is a pre (it plays it and takes the
        post's records into it) and to the message thread otherwise: switched to post, this
        returns once the audio thread has left the pre path, so set 0 may be used at once. */
    void setRole (bool isPre);

    /** On Connected, a post instance re-aligns and hands its generator settings to the pre. */
    void connectionStatusChanged (int state) override;

    //==============================================================================
    // The post side's messages to the pre instance of its group (message thread). Only an
    // instance holding a connected post slot speaks for its group, in the group of that
    // slot: a second post waiting for the slot, a pre, or an unpaired instance sends
    // nothing, and what it changed reaches the pre with the record it publishes on
    // connecting. Each returns whether it was sent.

    /** Hands the pre a generator record, then the word that tells it to take it up. */
    bool publishSharedParameters (const ParameterSharedBetweenBeforeAndAfter&, juce::int32 word);

    /** Tells the pre whether it plays its test signals (true) or passes its input. */
    bool publishInputSwitch (bool toGenerator);

    /** Posts command bits on their own. */
    bool postGroupCommand (juce::int32 word);

    /** The product folder under the user's application-data folder, created when missing. */
    static juce::String getProductFolder (const juce::String& productFolderName);

    //==============================================================================
    SandwichParameterForSerialization settings;

    RelaxedAtomic<bool> showDebugInfo { false };   // written by the editor, read by the views' render threads
    FeedIn feedIn;

    // Requests from the message thread, taken by the audio thread by exchange.
    std::atomic<bool> flushFifoRequest { false };
    std::atomic<bool> resetDelayRequest { false };
    std::atomic<bool> dumpRequest { false };
    std::atomic<bool> resetGainMatchRequest { false };
    std::atomic<bool> startLatencyMeasurementRequest { false };

    // Notice from the audio thread, taken by the editor by exchange.
    std::atomic<bool> gainsChangedNotice { false };

    // Results the audio thread writes and the editor polls.
    RelaxedAtomic<int> smoothedLatency { 0 };
    RelaxedAtomic<int> measuredLatency { 0 };
    RelaxedAtomic<float> inputLevel { 0.0f };
    RelaxedAtomic<int> measurementCountdown { 0 };   // pre: noise burst samples left; post: measurement samples left

    // The editor writes its rough offset and raises its requests.
    LatencyEstimator latencyEstimator;

    LevelMatcher levelMatcher;
    AudioFifoBuffer spectrumFifo { spectrumFrameChannels };   // analysis frames, written here, read by the spectrum view
    AudioFifoBuffer scopeFifo { scopeFrameChannels };         // analysis frames, read by the oscilloscope

    /** A block is processed in parts of at most this many samples, whatever the host
        announced: each part's analysis frames fit the analysis queues. */
    static constexpr int maxPartLength = 32768;

    Connection connection { settings };
    std::unique_ptr<BypassDetector> bypassDetector;

protected:
    /** Audio thread, at the start of each part of the pre path, while parameter set 0 is
        the audio thread's. Does nothing; a test holds the audio thread here to meet the
        message thread's hand-over of set 0 for certain. */
    virtual void insidePrePath() noexcept {}

private:
    int connectedPostGroup() const noexcept;
    bool enterPreRole() noexcept;
    void markSetZeroFree() noexcept;
    void markSetZeroInUse() noexcept;
    void waitUntilAudioLeavesSetZero() const noexcept;
    void processPre (int group, float* const* block, int numChannels, int numSamples) noexcept;
    void processPost (int group, float* const* block, int numChannels, int numSamples) noexcept;
    void takeGroupCommand (int group) noexcept;
    void adoptReceivedSharedParameters() noexcept;
    void playNoiseBurst (int group, float* const* block, int numChannels, int numSamples) noexcept;
    void writeToGroupQueue (int group, const float* const* block, int numChannels, int numSamples) noexcept;

    juce::SharedResourcePointer<ProcessLog> logger;
    std::unique_ptr<BypassParameter> bypassParameter;

    // True while the audio thread may read or write parameter set 0, on the pre path
    // (written by the audio thread, read by the message thread switching roles or
    // putting a loaded record in place).
    std::atomic<bool> setZeroInUse { false };

    // Audio thread only, sized by prepareToPlay.
    double preparedSampleRate = 44100.0;
    int preparedBlockSize = 0;              // blocks longer than this are processed in parts
    std::vector<float> silentChannel;       // the right channels of an analysis frame on a mono bus
    std::vector<float> bypassedInput[2];    // the pre instance's frames as queued
    std::vector<float> bypassedDelayed[2];  // the same, aligned by the delay line
    std::vector<float> bypassedBeforeGain;  // the aligned left channel before its gain
    DelayLine<float> delayLine { 2 };
    LatencyMeasurement latencyMeasurement { latencyEstimator, delayLine,
                                            { settings.usedLatency, settings.usedRoughLatencyOffset,
                                              measuredLatency, smoothedLatency, measurementCountdown } };
    juce::Random noiseRandom;               // pre: the noise burst, seeded from the system
    juce::int32 pendingCommand = 0;         // pre: command bits not yet carried out
    ParameterSharedBetweenBeforeAndAfter receivedSharedParameters;

    // The pre instance's test signals, playing parameter set 0's two ports: Port 1 replaces
    // the block, Port 2 is added. Declared after the log, so they go before it does.
    SignalGenerator signalGenerators[2] { SignalGenerator (settings.getModeParameters (analysisModeSpectrum).sharedParameters.generatorParameters[0]),
                                          SignalGenerator (settings.getModeParameters (analysisModeSpectrum).sharedParameters.generatorParameters[1]) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarnicAudioProcessor)
};
