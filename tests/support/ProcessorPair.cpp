/*
 * Wires two instances of one group as pre and post on a simulated track. Both bypass detectors
 * read trackTimeMs, which runBlock advances by one block's duration before it runs pre, the test's
 * chain and post on one buffer. connect() alternates blocks with timer ticks until both
 * connections report connected, and fails the test after five tries.
 */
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
    tickTimers (pre);
    tickTimers (post);
}

void ProcessorPair::tickTimers (VarnicAudioProcessor& p)
{
    p.bypassDetector->timerCallback();
    p.connection.timerCallback();
}

void ProcessorPair::freezeClock (VarnicAudioProcessor& p)
{
    p.bypassDetector->setClock ([] { return juce::int64 (0); });
}

void ProcessorPair::connect()
{
    // Uses runBlock, so the track clock advances and any chain already set runs during connection.
    connect (pre, post, [this] { runBlock (silence()); });
}

void ProcessorPair::connect (VarnicAudioProcessor& pre, VarnicAudioProcessor& post)
{
    connect (pre, post, [&]
    {
        for (auto* p : { &pre, &post })
        {
            // At least one sample, so an instance whose block size is still 0 still gets a
            // processBlock call.
            juce::AudioBuffer<float> block (p->getTotalNumInputChannels(), std::max (p->getBlockSize(), 1));
            block.clear();
            juce::MidiBuffer midi;
            p->processBlock (block, midi);
        }
    });
}

void ProcessorPair::connect (VarnicAudioProcessor& pre, VarnicAudioProcessor& post, const std::function<void()>& runOneBlock)
{
    // Each attempt ticks pre, post, pre, post, so within one attempt each side gets a tick after
    // the other's.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        runOneBlock();
        tickTimers (pre);
        tickTimers (post);
        tickTimers (pre);
        tickTimers (post);

        if (pre.connection.getState() == connectionConnected && post.connection.getState() == connectionConnected)
            return;
    }

    // FAIL returns from this function only; the caller goes on, with the failure recorded.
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
    // Example: 512 samples at 48000 Hz is about 10.67 ms, rounded to 11, so the clock runs
    // slightly ahead of the audio.
    trackTimeMs += juce::roundToInt (1000.0 * blockSize / sampleRate);
    auto buffer = input;
    juce::MidiBuffer midi;
    pre.processBlock (buffer, midi);

    if (chainUnderTest)
        chainUnderTest (buffer);

    post.processBlock (buffer, midi);
    return buffer;
}
