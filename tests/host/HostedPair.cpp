/*
 * Builds a pre and a post instance from one loaded bundle, loads each with a settings state for
 * the same group, and starts a feeder thread that runs audio through both. State changes go
 * through restate, which pauses that thread while setState loads the new document. The destructor
 * releases the feeder before the instances it processes.
 */
#include "HostedPair.h"

namespace
{
    int preparedSize (double sampleRate)
    {
        // At 48000 Hz the ratio is 1 and the size is 16384; at 96000 Hz it is 32768; below 48000
        // Hz the max keeps it at 16384.
        return (int) std::ceil (HostedPair::preparedBlockSize * std::max (1.0, sampleRate / HostedPair::defaultSampleRate));
    }
}

HostedPair::HostedPair (int group, double rate)
    : sampleRate (rate),
      pre (host.createInstance (juce::AudioChannelSet::stereo(), sampleRate, preparedSize (sampleRate))),
      post (host.createInstance (juce::AudioChannelSet::stereo(), sampleRate, preparedSize (sampleRate)))
{
    setState (*pre, preState (group));
    setState (*post, postState (group, 0, 100));
    feeder = std::make_unique<TrackFeeder> (*pre, *post, sampleRate, blockSize);
    feeder->start();
}

HostedPair::~HostedPair()
{
    // This stops the feeder's thread while pre and post still exist.
    feeder.reset();
}

void HostedPair::restate (juce::AudioPluginInstance& instance, const juce::String& attributes)
{
    // The feeder's thread must not be inside processBlock while the instance's state is replaced.
    feeder->stop();
    setState (instance, attributes);
    feeder->start();
}

void HostedPair::setState (juce::AudioPluginInstance& instance, const juce::String& attributes)
{
    HostedPlugin::setPluginDocument (instance, "<Varnic><ParameterForSerialization " + attributes + "/></Varnic>");
}

juce::String HostedPair::postState (int group, int mode, int percent)
{
    return "isPre=\"0\" group=\"" + juce::String (group) + "\" withAnalyzers=\"1\" muteOut=\"1\" analysisMode=\""
         + juce::String (mode) + "\" scalePercent=\"" + juce::String (percent) + "\"";
}

juce::String HostedPair::preState (int group)
{
    return "isPre=\"1\" group=\"" + juce::String (group) + "\"";
}
