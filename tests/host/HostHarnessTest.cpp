#include "HostedPlugin.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
    juce::AudioBuffer<float> sine (int channels, int samples, float frequencyPerSample)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (c, i, 0.5f * std::sin ((float) i * frequencyPerSample + (float) c));
        return buffer;
    }
}

TEST (HostHarness, BundleDescribesOneEffectNamedVarnic)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isLoaded()) << HostedPlugin::getBundlePath();
    EXPECT_EQ (host.getDescription().name, "Varnic");
    EXPECT_EQ (host.getDescription().manufacturerName, "KOLM AUDIO");
    EXPECT_FALSE (host.getDescription().isInstrument);
}

TEST (HostHarness, AcceptsEqualMonoOrStereoOnly)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isLoaded());
    auto instance = host.createInstance (juce::AudioChannelSet::stereo(), 48000.0, 512);
    ASSERT_NE (instance, nullptr);
    instance->releaseResources();   // a running VST3 processor is not asked about layouts

    struct Case { juce::AudioChannelSet in, out; bool accepted; };
    const Case cases[] = {
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false },
    };

    for (auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (instance->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (HostHarness, TwoUnpairedInstancesPassAudioUnchanged)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isLoaded());

    for (auto layout : { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono() })
    {
        auto first = host.createInstance (layout, 44100.0, 256);
        auto second = host.createInstance (layout, 44100.0, 256);
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);

        const auto input = sine (layout.size(), 256, 0.05f);
        juce::MidiBuffer midi;

        for (int block = 0; block < 20; ++block)
        {
            auto buffer = input;
            first->processBlock (buffer, midi);
            second->processBlock (buffer, midi);

            for (int c = 0; c < layout.size(); ++c)
                for (int i = 0; i < 256; ++i)
                    ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i));
        }
    }
}

TEST (HostHarness, StateWrittenByOneInstanceRestoresIntoAnother)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isLoaded());
    auto first = host.createInstance (juce::AudioChannelSet::stereo(), 48000.0, 512);
    auto second = host.createInstance (juce::AudioChannelSet::stereo(), 48000.0, 512);

    const juce::String document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Varnic>\r\n"
                                  "  <ParameterForSerialization isPre=\"1\" group=\"3\"/>\r\n</Varnic>\r\n";
    HostedPlugin::setPluginDocument (*first, document);
    EXPECT_EQ (HostedPlugin::getPluginState (*first).toString(), document);

    // The host's own blob of the first instance, handed to the second as a DAW restores a session.
    juce::MemoryBlock hostState;
    first->getStateInformation (hostState);
    second->setStateInformation (hostState.getData(), (int) hostState.getSize());
    EXPECT_EQ (HostedPlugin::getPluginState (*second).toString(), document);
}

TEST (HostHarness, PreAndPostInstancesPairInsideTheHostProcess)
{
    // The host prepares for blocks of up to 16384 samples and plays blocks of 256, one
    // every 5.3 ms, as hosts that split their blocks do. The plug-in's block timeout
    // follows the prepared size (512 ms here), so a thread of this machine stalled for
    // tens of milliseconds is not read as a stopped host.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256, preparedBlockSize = 16384;
    HostedPlugin host;
    ASSERT_TRUE (host.isLoaded());
    auto pre = host.createInstance (juce::AudioChannelSet::stereo(), sampleRate, preparedBlockSize);
    auto post = host.createInstance (juce::AudioChannelSet::stereo(), sampleRate, preparedBlockSize);

    const juce::String postDocument = "<Varnic><ParameterForSerialization isPre=\"0\" group=\"2\"/></Varnic>";
    const juce::String preDocument = "<Varnic><ParameterForSerialization isPre=\"1\" group=\"2\"/></Varnic>";
    HostedPlugin::setPluginDocument (*post, postDocument);
    HostedPlugin::setPluginDocument (*pre, preDocument);

    // Unpaired, the track passes 0.25 unchanged; once paired, the post's output fades in
    // from silence: 0.5 s of zeros, then the rise back to 0.25. Should a longer stall still
    // unpair them for a moment, the track passes 0.25 meanwhile and the fade-in goes on
    // where it was once they pair again: it counts only the blocks of a connected post.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    int passedBeforePairing = 0, silentBlocks = 0, risingBlocks = 0, fullAfterRise = 0;
    const auto blockMs = 1000.0 * blockSize / sampleRate;
    auto next = juce::Time::getMillisecondCounterHiRes();

    // However long the pairing takes: a fade-in that never ends is ended by ctest's timeout.
    while (fullAfterRise < 10)
    {
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.25f, blockSize);

        pre->processBlock (buffer, midi);
        post->processBlock (buffer, midi);

        const auto level = buffer.getMagnitude (0, blockSize);

        if (level == 0.0f)
            ++silentBlocks;
        else if (level < 0.25f)
            ++risingBlocks;
        else if (risingBlocks > 0)
            ++fullAfterRise;
        else if (silentBlocks == 0)
            ++passedBeforePairing;

        // The message thread's timers run between blocks, until the next block is due.
        next += blockMs;
        MessageLoop::runFor (std::max (1, (int) (next - juce::Time::getMillisecondCounterHiRes())));
    }

    EXPECT_GT (passedBeforePairing, 0);
    EXPECT_EQ (silentBlocks, 24000 / blockSize);   // whole blocks within the fade-in's 0.5 s of silence at 48 kHz
    EXPECT_GT (risingBlocks, 0);
}
