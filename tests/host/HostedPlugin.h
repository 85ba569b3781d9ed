#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads the built bundle the way a DAW does and creates instances of it. */
class HostedPlugin
{
public:
    HostedPlugin();

    /** VARNIC_BUNDLE, or else the bundle built beside this program. */
    static juce::String getBundlePath();

    bool isLoaded() const { return description != nullptr; }
    const juce::PluginDescription& getDescription() const { return *description; }

    /** A new instance, prepared for the given layout, rate and block size; null when
        the layout is refused. */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (const juce::AudioChannelSet& layout,
                                                               double sampleRate, int blockSize);

    /** The plug-in's own state bytes, taken out of the host's wrapping. */
    static juce::MemoryBlock getPluginState (juce::AudioPluginInstance&);

    /** One attribute of the settings in the plug-in's state; empty when there is none. */
    static juce::String getSetting (juce::AudioPluginInstance&, const juce::String& name);

    /** Hands the plug-in its own state bytes, wrapped as a VST3 host stores them. */
    static void setPluginState (juce::AudioPluginInstance&, const juce::MemoryBlock& pluginState);

    /** The same for a state document given as text. */
    static void setPluginDocument (juce::AudioPluginInstance&, const juce::String& document);

private:
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::PluginDescription> description;
};
