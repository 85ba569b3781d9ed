/*
 * Loads the bundle through JUCE's VST3 format, creates instances prepared for a layout, rate and
 * block size, and moves the plug-in's own state bytes in and out of the XML wrapper JUCE's VST3
 * host stores. In that wrapper the bytes are base64 text in an IComponent child. getPluginState
 * drops JUCE's private-data trailer, so that its result is comparable with what setPluginState
 * hands in.
 */
#include "HostedPlugin.h"

HostedPlugin::HostedPlugin()
{
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, getBundlePath());

    // With nothing found, description stays null and isLoaded is false; createInstance
    // dereferences description, so it needs a loaded bundle.
    if (! found.isEmpty())
        description = std::make_unique<juce::PluginDescription> (*found[0]);
}

juce::String HostedPlugin::getBundlePath()
{
    // The environment variable, when set, takes the place of the path fixed at build time.
    return juce::SystemStats::getEnvironmentVariable ("VARNIC_BUNDLE", VARNIC_BUILT_BUNDLE);
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::createInstance (const juce::AudioChannelSet& layout,
                                                                         double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = format.createInstanceFromDescription (*description, sampleRate, blockSize, error);

    if (instance == nullptr)
        return nullptr;

    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (layout);
    buses.outputBuses.add (layout);

    // A refused layout returns null, and the unique_ptr destroys the instance.
    if (! instance->setBusesLayout (buses))
        return nullptr;

    instance->prepareToPlay (sampleRate, blockSize);
    return instance;
}

// JUCE's VST3 client appends its private data after the plug-in's own bytes:
// an int64 0, the private data, its size as int64, then this marker.
static constexpr const char* privateDataMarker = "JUCEPrivateData";

juce::MemoryBlock HostedPlugin::getPluginState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    juce::MemoryBlock component;
    // Returns an empty block when the state is not XML, has no IComponent child, or its base64
    // does not decode.
    if (wrapper == nullptr || wrapper->getChildByName ("IComponent") == nullptr
        || ! component.fromBase64Encoding (wrapper->getChildByName ("IComponent")->getAllSubText()))
        return {};

    const auto markerSize = strlen (privateDataMarker);
    auto size = component.getSize();

    // The trailer needs the 15-byte marker plus two int64 fields. With 100 plug-in bytes and 20
    // private bytes the block is 100+8+20+8+15 = 151; the size read at offset 128 is 20, and size
    // becomes 151-(15+8+20+8) = 100.
    if (size >= markerSize + 16
        && memcmp (static_cast<const char*> (component.getData()) + size - markerSize, privateDataMarker, markerSize) == 0)
    {
        juce::int64 privateSize = 0;
        // The int64 is read in this machine's byte order.
        memcpy (&privateSize, static_cast<const char*> (component.getData()) + size - markerSize - 8, 8);
        size -= markerSize + 8 + (size_t) privateSize + 8;
    }

    return juce::MemoryBlock (component.getData(), size);
}

juce::String HostedPlugin::getSetting (juce::AudioPluginInstance& instance, const juce::String& name)
{
    const auto document = juce::parseXML (getPluginState (instance).toString());
    // An unparsable state or one without that element gives an empty string.
    const auto* settings = document != nullptr ? document->getChildByName ("ParameterForSerialization") : nullptr;
    return settings != nullptr ? settings->getStringAttribute (name) : juce::String();
}

void HostedPlugin::setPluginState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& pluginState)
{
    juce::XmlElement wrapper ("VST3PluginState");
    wrapper.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (wrapper, hostState);
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

void HostedPlugin::setPluginDocument (juce::AudioPluginInstance& instance, const juce::String& document)
{
    // The UTF-8 bytes are passed without a terminating NUL.
    setPluginState (instance, juce::MemoryBlock (document.toRawUTF8(), document.getNumBytesAsUTF8()));
}
