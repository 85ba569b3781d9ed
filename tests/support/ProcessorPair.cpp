#include "ProcessorPair.h"

#include <gtest/gtest.h>

ProcessorPair::ProcessorPair (int g, double rate, int size, int channels)
    : group (g), blockSize (size), numChannels (channels), sampleRate (rate)
{
    for (auto* p : { &pre, &post })
        p->bypassDetector->setClock ([this] { return trackTimeMs.load(); });

    pre.settings.isPre = true;
    post.settings.isPre = false;
    pre.settings.group = group;
    post.settings.group = group;
    setLayout (pre, numChannels, sampleRate, blockSize);
    setLayout (post, numChannels, sampleRate, blockSize);
}

void ProcessorPair::setLayout (VarnicAudioProcessor& p, int channels, double rate, int size)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    p.setBusesLayout (layout);
    p.setRateAndBufferSizeDetails (rate, size);
    p.prepareToPlay (rate, size);
}

void ProcessorPair::tickTimers()
{
    for (auto* p : { &pre, &post })
    {
        p->bypassDetector->timerCallback();
        p->connection.timerCallback();
    }
}

void ProcessorPair::connect()
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        runBlock (silence());
        tickTimers();
        tickTimers();

        if (pre.connection.getState() == connectionConnected && post.connection.getState() == connectionConnected)
            return;
    }

    FAIL() << "the pair did not connect: pre " << pre.connection.getState() << ", post " << post.connection.getState();
}

juce::AudioBuffer<float> ProcessorPair::silence() const
{
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    buffer.clear();
    return buffer;
}

juce::AudioBuffer<float> ProcessorPair::runBlock (const juce::AudioBuffer<float>& input)
{
    trackTimeMs += juce::roundToInt (1000.0 * blockSize / sampleRate);
    auto buffer = input;
    juce::MidiBuffer midi;
    pre.processBlock (buffer, midi);

    if (chainUnderTest)
        chainUnderTest (buffer);

    post.processBlock (buffer, midi);
    return buffer;
}
