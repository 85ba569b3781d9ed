#include "VarnicAudioProcessor.h"
#include "platform/SpecialFolders.h"

VarnicAudioProcessor::VarnicAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      bypassParameter (std::make_unique<BypassParameter>())
{
}

VarnicAudioProcessor::~VarnicAudioProcessor() = default;

//==============================================================================
const juce::String VarnicAudioProcessor::getName() const   { return "Varnic"; }
void VarnicAudioProcessor::releaseResources()               {}
double VarnicAudioProcessor::getTailLengthSeconds() const   { return 0.0; }
bool VarnicAudioProcessor::acceptsMidi() const              { return false; }
bool VarnicAudioProcessor::producesMidi() const             { return false; }
bool VarnicAudioProcessor::isMidiEffect() const             { return false; }
juce::AudioProcessorParameter* VarnicAudioProcessor::getBypassParameter() const { return bypassParameter.get(); }
juce::AudioProcessorEditor* VarnicAudioProcessor::createEditor() { return nullptr; }
bool VarnicAudioProcessor::hasEditor() const                { return false; }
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
void VarnicAudioProcessor::prepareToPlay (double, int)
{
}

void VarnicAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (isNonRealtime())
        return;

    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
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
    if (data == nullptr || sizeInBytes <= 0)
        return;

    juce::MemoryInputStream stream (data, (size_t) sizeInBytes, false);
    const auto document = juce::parseXML (stream.readString());

    if (document == nullptr)
        return;

    if (document->getTagNameWithoutNamespace() != "Varnic")
        return;

    if (auto* state = document->getChildByName ("ParameterForSerialization"))
    {
        settings.loadFromXml (*state);
        measuredLatency = settings.usedLatency.get();
        smoothedLatency = settings.usedLatency.get();
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VarnicAudioProcessor();
}
