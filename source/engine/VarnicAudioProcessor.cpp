#include "VarnicAudioProcessor.h"
#include "engine/pairing/GroupTables.h"
#include "editor/VarnicAudioProcessorEditor.h"
#include "OutputStage.h"
#include "engine/settings/UntrustedXml.h"
#include "SupportedSampleRate.h"
#include "platform/SpecialFolders.h"

#include <thread>

VarnicAudioProcessor::VarnicAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      bypassParameter (std::make_unique<BypassParameter>())
{
    // The process-wide tables are built here, on the message thread, never by a first
    // use on an audio thread.
    GroupTables::getInstance();

    connection.addListener (this);
    bypassDetector = std::make_unique<BypassDetector> (*bypassParameter, connection);
}

VarnicAudioProcessor::~VarnicAudioProcessor()
{
    connection.removeListener (this);
    bypassDetector.reset();
}

//==============================================================================
const juce::String VarnicAudioProcessor::getName() const   { return "Varnic"; }
double VarnicAudioProcessor::getTailLengthSeconds() const   { return 0.0; }
bool VarnicAudioProcessor::acceptsMidi() const              { return false; }
bool VarnicAudioProcessor::producesMidi() const             { return false; }
bool VarnicAudioProcessor::isMidiEffect() const             { return false; }
juce::AudioProcessorParameter* VarnicAudioProcessor::getBypassParameter() const { return bypassParameter.get(); }
juce::AudioProcessorEditor* VarnicAudioProcessor::createEditor() { return new VarnicAudioProcessorEditor (*this); }
bool VarnicAudioProcessor::hasEditor() const                { return true; }
int VarnicAudioProcessor::getNumPrograms()                  { return 1; }
int VarnicAudioProcessor::getCurrentProgram()               { return 0; }
void VarnicAudioProcessor::setCurrentProgram (int)          {}
const juce::String VarnicAudioProcessor::getProgramName (int) { return {}; }
void VarnicAudioProcessor::changeProgramName (int, const juce::String&) {}

bool VarnicAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

juce::String VarnicAudioProcessor::getProductFolder (const juce::String& productFolderName)
{
    return SpecialFolders::getProductFolder ("KOLM AUDIO", productFolderName).getFullPathName();
}

//==============================================================================
namespace
{
    // Summed in double precision over four interleaved partial sums, which keeps the
    // additions independent of each other.
    float rootMeanSquare (const float* samples, int numSamples) noexcept
    {
        double sums[4] = {};
        int i = 0;

        for (; i + 4 <= numSamples; i += 4)
            for (int k = 0; k < 4; ++k)
                sums[k] += (double) samples[i + k] * (double) samples[i + k];

        for (; i < numSamples; ++i)
            sums[0] += (double) samples[i] * (double) samples[i];

        return (float) std::sqrt ((sums[0] + sums[1] + sums[2] + sums[3]) / numSamples);
    }
}

void VarnicAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    // The fade-in, level matching and the measurements count whole samples from the rate:
    // a rate no host can mean (not above 0, beyond what the generators take, not a
    // number) leaves the last usable one in place, for every part alike.
    if (SupportedSampleRate::contains (sampleRate))
        preparedSampleRate = sampleRate;

    feedIn.sampleRate = preparedSampleRate;

    // Hosts may send longer blocks than announced; those are processed in parts, and so
    // are blocks longer than the analysis queues take at once.
    preparedBlockSize = juce::jlimit (4096, maxPartLength, samplesPerBlock);
    silentChannel.assign ((size_t) preparedBlockSize, 0.0f);
    bypassedBeforeGain.assign ((size_t) preparedBlockSize, 0.0f);

    for (auto* buffers : { bypassedInput, bypassedDelayed })
        for (int c = 0; c < 2; ++c)
            buffers[c].assign ((size_t) preparedBlockSize, 0.0f);

    // Preparing sets the estimator's rough offset to 0; a post that plays on tracks
    // around the offset in use, as after connecting.
    latencyEstimator.prepareToPlay (preparedSampleRate);
    latencyEstimator.requestRestart (settings.usedRoughLatencyOffset);
    latencyMeasurement.prepareToPlay();

    bypassDetector->setSampleRate (preparedSampleRate);
    bypassDetector->setBlockSize (samplesPerBlock);

    for (auto& generator : signalGenerators)
        generator.prepareToPlay (preparedSampleRate);
}

void VarnicAudioProcessor::releaseResources()
{
}

void VarnicAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (isNonRealtime())
        return;

    bypassDetector->processBlockCalled();

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    if (bypassDetector->getState() == BypassDetector::Bypassed)
        return;

    const auto slot = connection.getHeldSlot();

    if (slot.state != connectionConnected || preparedBlockSize == 0)
        return;

    const auto numChannels = std::min (buffer.getNumChannels(), 2);
    const auto numSamples = buffer.getNumSamples();

    // A host may hand over a block without channels (a disabled bus): nothing to do.
    if (numChannels == 0 || numSamples == 0)
    {
        inputLevel = 0.0f;
        return;
    }

    inputLevel = buffer.hasBeenCleared() ? 0.0f : rootMeanSquare (buffer.getReadPointer (0), numSamples);

    // A pre slot is held until the connection's next tick after a switch to post; the
    // block passes untouched meanwhile, as set 0 is the message thread's from the switch on.
    if (slot.isPre && ! enterPreRole())
        return;

    for (int offset = 0; offset < numSamples; offset += preparedBlockSize)
    {
        float* part[2] = {};

        for (int c = 0; c < numChannels; ++c)
            part[c] = buffer.getWritePointer (c) + offset;

        const auto partLength = std::min (preparedBlockSize, numSamples - offset);

        if (slot.isPre)
            processPre (slot.group, part, numChannels, partLength);
        else
            processPost (slot.group, part, numChannels, partLength);
    }

    if (slot.isPre)
        markSetZeroFree();
}

void VarnicAudioProcessor::markSetZeroInUse() noexcept
{
    // With the fence in waitUntilAudioLeavesSetZero, either what the audio thread reads
    // next shows the message thread's switch to post, or the message thread sees this
    // flag and waits: never both miss each other.
    setZeroInUse.store (true, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_seq_cst);
}

bool VarnicAudioProcessor::enterPreRole() noexcept
{
    markSetZeroInUse();

    if (settings.isPre.get())
        return true;

    markSetZeroFree();
    return false;
}

void VarnicAudioProcessor::markSetZeroFree() noexcept
{
    setZeroInUse.store (false, std::memory_order_release);
}

void VarnicAudioProcessor::waitUntilAudioLeavesSetZero() const noexcept
{
    std::atomic_thread_fence (std::memory_order_seq_cst);

    // At most the rest of one block's pre path.
    while (setZeroInUse.load (std::memory_order_acquire))
        std::this_thread::yield();
}

void VarnicAudioProcessor::setRole (bool isPre)
{
    settings.isPre = isPre;

    if (! isPre)
        waitUntilAudioLeavesSetZero();
}

void VarnicAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (isNonRealtime())
        return;

    bypassDetector->processBlockBypassedCalled();

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

//==============================================================================
void VarnicAudioProcessor::takeGroupCommand (int group) noexcept
{
    auto& tables = GroupTables::getInstance();
    pendingCommand = mergeCommandWords (pendingCommand, tables.takeCommand (group));
    const auto word = std::exchange (pendingCommand, 0);
    auto& setZero = settings.getModeParameters (analysisModeSpectrum).sharedParameters;

    if ((word & startNoiseBurst) != 0)
        measurementCountdown = (int) (preparedSampleRate * LatencyMeasurement::measurementSeconds);

    if ((word & sharedParametersChanged) != 0)
    {
        // The post side may be writing the record right now: then keep this bit and
        // those after it for a later block, so they are carried out in order.
        if (! tables.groupSharedParameters[group].tryRead (receivedSharedParameters))
        {
            pendingCommand = word & ~startNoiseBurst;
            return;
        }

        adoptReceivedSharedParameters();
    }

    if ((word & inputSwitchChanged) != 0)
        setZero.inputSwitchToSG = tables.groupInputSwitch[group].load() == 1;

    // A word with both leaves the generators stopped.
    if ((word & restartGenerators) != 0)
        for (auto& generator : signalGenerators)
            generator.restart();

    if ((word & stopGenerators) != 0)
        for (auto& generator : signalGenerators)
            generator.stop();
}

void VarnicAudioProcessor::adoptReceivedSharedParameters() noexcept
{
    // Each generator compares the new port with the one it plays before that is
    // replaced: a new file is asked for, a new type restarts its counters.
    for (int port = 0; port < 2; ++port)
        signalGenerators[port].reconfigure (receivedSharedParameters.generatorParameters[port]);

    settings.getModeParameters (analysisModeSpectrum).sharedParameters = receivedSharedParameters;
}

void VarnicAudioProcessor::processPre (int group, float* const* block, int numChannels, int numSamples) noexcept
{
    insidePrePath();
    takeGroupCommand (group);

    if (measurementCountdown.get() > 0)
    {
        playNoiseBurst (group, block, numChannels, numSamples);
        return;
    }

    if (settings.getModeParameters (analysisModeSpectrum).sharedParameters.inputSwitchToSG)
    {
        juce::AudioBuffer<float> part (block, numChannels, numSamples);   // refers to the block, allocates nothing
        signalGenerators[0].generate (part, false);
        signalGenerators[1].generate (part, true);
    }

    writeToGroupQueue (group, block, numChannels, numSamples);
}

void VarnicAudioProcessor::writeToGroupQueue (int group, const float* const* block, int numChannels, int numSamples) noexcept
{
    // A mono pre fills the queue's right channel with its one channel as well: a stereo
    // post would otherwise compare its right channel with whatever the queue held there.
    const float* channels[2] = { block[0], numChannels > 1 ? block[1] : block[0] };
    GroupTables::getInstance().groupFifos[group].write (channels, 2, numSamples, true);
}

void VarnicAudioProcessor::playNoiseBurst (int group, float* const* block, int numChannels, int numSamples) noexcept
{
    // The same noise on every channel, in place of the input and the test signals.
    if (numChannels > 0)
    {
        for (int i = 0; i < numSamples; ++i)
            block[0][i] = (noiseRandom.nextFloat() - 0.5f) * 2.0f * LatencyMeasurement::noiseBurstPeak;

        for (int c = 1; c < numChannels; ++c)
            juce::FloatVectorOperations::copy (block[c], block[0], numSamples);
    }

    writeToGroupQueue (group, block, numChannels, numSamples);
    measurementCountdown = measurementCountdown.get() - numSamples;
}

void VarnicAudioProcessor::processPost (int group, float* const* block, int numChannels, int numSamples) noexcept
{
    using Vector = juce::FloatVectorOperations;
    auto& queue = GroupTables::getInstance().groupFifos[group];

    if (resetDelayRequest.exchange (false))
        delayLine.setDelay (juce::jlimit (0, DelayLine<float>::maxDelaySamples, settings.usedLatency.get()));

    if (flushFifoRequest.exchange (false))
        queue.reset();

    float* bypassed[2] = { bypassedInput[0].data(), bypassedInput[1].data() };
    float* delayed[2] = { bypassedDelayed[0].data(), bypassedDelayed[1].data() };

    for (auto* channel : bypassed)
        Vector::clear (channel, numSamples);

    queue.read (bypassed, numChannels, numSamples);   // all or nothing: silence when too few frames

    if (startLatencyMeasurementRequest.exchange (false))
        latencyMeasurement.start (preparedSampleRate);

    latencyMeasurement.process (block[0], bypassed[0], numSamples, preparedSampleRate);

    // While the last dump is still being written the request waits for a later block.
    if (dumpRequest.exchange (false) && ! latencyMeasurement.captureDump())
        dumpRequest.exchange (true);

    for (int c = 0; c < 2; ++c)
        Vector::copy (delayed[c], bypassed[c], numSamples);

    delayLine.process (delayed, 2, numSamples);

    if (resetGainMatchRequest.exchange (false))
        levelMatcher.start();

    if (levelMatcher.process (block, bypassed, numChannels, numSamples, preparedSampleRate, settings))
        gainsChangedNotice.exchange (true);

    const float bypassGain = settings.bypassGain, passGain = settings.passGain;
    const float phase = settings.phaseInvert ? -1.0f : 1.0f;

    Vector::copy (bypassedBeforeGain.data(), delayed[0], numSamples);

    for (int c = 0; c < numChannels; ++c)
    {
        Vector::multiply (delayed[c], bypassGain, numSamples);
        Vector::multiply (block[c], passGain * phase, numSamples);
    }

    const float* analysisFrame[spectrumFrameChannels] = { block[0], numChannels > 1 ? block[1] : silentChannel.data(),
                                                          delayed[0], numChannels > 1 ? delayed[1] : silentChannel.data(),
                                                          bypassedBeforeGain.data() };
    spectrumFifo.write (analysisFrame, spectrumFrameChannels, numSamples, false);
    scopeFifo.write (analysisFrame, scopeFrameChannels, numSamples, false);

    const int channelMode = settings.outChannelMode;
    OutputStage::applyChannelMode (block, numChannels, numSamples, channelMode);
    OutputStage::applyChannelMode (delayed, numChannels, numSamples, channelMode);
    OutputStage::applyOutputSwitch (block, delayed, numChannels, numSamples, settings);

    if (feedIn.restartRequest.exchange (false))
        feedIn.position = 0;

    feedIn.process (block, numChannels, numSamples);
}

//==============================================================================
void VarnicAudioProcessor::connectionStatusChanged (int state)
{
    if (state != connectionConnected || settings.isPre)
        return;

    latencyEstimator.requestRestart (settings.usedRoughLatencyOffset);
    resetDelayRequest.exchange (true);
    flushFifoRequest.exchange (true);

    const int mode = settings.analysisMode;
    publishSharedParameters (settings.getModeParameters (mode).sharedParameters,
                             sharedParametersChanged | (mode == analysisModeHammerstein ? stopGenerators : restartGenerators));
}

int VarnicAudioProcessor::connectedPostGroup() const noexcept
{
    // The slot actually held, and still the one the settings ask for: a role or group
    // just changed in the editor is taken up by the connection's next tick, which
    // republishes then. (A group outside the tables is held as the nearest one, and
    // speaks for none.)
    const auto slot = connection.getHeldSlot();
    const bool held = slot.state == connectionConnected && ! slot.isPre;
    return held && ! settings.isPre.get() && settings.group.get() == slot.group ? slot.group : -1;
}

namespace
{
    // Sends through the group tables for the group a connected post speaks for, if any.
    template <typename Send>
    bool sendToGroup (int group, Send&& send)
    {
        if (group < 0)
            return false;

        send (GroupTables::getInstance(), group);
        return true;
    }
}

bool VarnicAudioProcessor::publishSharedParameters (const ParameterSharedBetweenBeforeAndAfter& record, juce::int32 word)
{
    return sendToGroup (connectedPostGroup(), [&] (GroupTables& tables, int group) { tables.publishSharedParameters (group, record, word); });
}

bool VarnicAudioProcessor::publishInputSwitch (bool toGenerator)
{
    return sendToGroup (connectedPostGroup(), [&] (GroupTables& tables, int group) { tables.publishInputSwitch (group, toGenerator); });
}

bool VarnicAudioProcessor::postGroupCommand (juce::int32 word)
{
    return sendToGroup (connectedPostGroup(), [&] (GroupTables& tables, int group) { tables.postCommand (group, word); });
}

//==============================================================================
void VarnicAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement root ("Varnic");
    root.addChildElement (settings.createXml());

    destData.reset();
    juce::MemoryOutputStream stream (destData, false);
    root.writeTo (stream);
}

void VarnicAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0 || sizeInBytes > maxStateBytes)
        return;

    juce::MemoryInputStream stream (data, (size_t) sizeInBytes, false);
    // JUCE's writer puts a control character in a file name as a reference XML forbids.
    const auto document = UntrustedXml::parse (stream.readString(), UntrustedXml::References::juceWriter);

    if (document == nullptr)
        return;

    if (document->getTagNameWithoutNamespace() != "Varnic")
        return;

    if (auto* state = document->getChildByName ("ParameterForSerialization"))
    {
        // A pre instance's audio thread may be playing parameter set 0's generator record,
        // released or not (some hosts call blocks after releaseResources), so that record
        // is loaded aside. Only a post document has one, and loading it makes the instance
        // a post: once the audio thread has left the pre path (at once when no block is
        // under way), set 0 is the message thread's and the record goes in place.
        ParameterSharedBetweenBeforeAndAfter setZeroRecord;
        const auto latencyInUse = settings.usedLatency.get();
        const bool setZeroMayBePlaying = settings.isPre.get();
        const bool setZeroLoaded = settings.loadFromXml (*state, setZeroMayBePlaying ? &setZeroRecord : nullptr);

        if (! settings.isPre.get())
            waitUntilAudioLeavesSetZero();

        if (setZeroLoaded)
            settings.getModeParameters (analysisModeSpectrum).sharedParameters = setZeroRecord;

        measuredLatency = settings.usedLatency.get();
        smoothedLatency = settings.usedLatency.get();

        // A post that plays delays by a loaded latency that differs from its own from its
        // next block on, as after the editor's entry; the same latency handed back (an
        // undo, a preset compared) keeps the line and its audio, without a gap. Raised
        // only now that the loaded latency is in place: a block taking the request before
        // would set the line to the old latency and keep it. Nothing of the load goes to
        // the group tables.
        if (settings.usedLatency.get() != latencyInUse)
            resetDelayRequest.exchange (true);
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VarnicAudioProcessor();
}
