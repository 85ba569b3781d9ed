#include "engine/generators/AudioFileOpener.h"
#include "engine/settings/UntrustedXml.h"
#include "engine/VarnicAudioProcessor.h"
#include "support/SettingsFixtures.h"

#include <benchmark/benchmark.h>

// What reading outside input costs. The state is parsed on the host's message thread:
// the program's own state next to JUCE's parser on the same text (the reference), and
// the largest state taken, of elements at the attribute bound (the worst an accepted
// state can ask of the tree building), next to a frame (16.7 ms). Audio files are opened off it: a
// plain WAV, opened and read, next to JUCE's reader given the file directly, and one
// with 128,000 chunks before its samples.

namespace
{
    juce::String programState()
    {
        SandwichParameterForSerialization settings;
        SettingsFixtures::changeEverySavedField (settings);
        return SettingsFixtures::documentOf (settings);
    }

    /** As big as a state may be, of elements at the attribute bound. */
    juce::String largestStateAtTheAttributeBound()
    {
        juce::String element = "<e";

        for (int i = 0; i < UntrustedXml::maxAttributes; ++i)
            element << " a" << i << "=\"" << i << "\"";

        element << "/>";
        return "<Varnic>" + juce::String::repeatedString (element, VarnicAudioProcessor::maxStateBytes / element.length() - 1) + "</Varnic>";
    }

    juce::File wavWithChunksBeforeItsSamples (int numChunks)
    {
        juce::MemoryOutputStream body;
        const short format[] = { 1, 2, (short) 48000, 0, (short) (48000 * 4), 2, 4, 16 };   // 16-bit stereo, 48 kHz
        body.write ("fmt ", 4);
        body.writeInt (sizeof (format));
        body.write (format, sizeof (format));

        for (int i = 0; i < numChunks; ++i)
        {
            body.write ("iXML", 4);
            body.writeInt (2);
            body.write ("<x", 2);
        }

        constexpr int frames = 48000;
        body.write ("data", 4);
        body.writeInt (4 * frames);

        for (int i = 0; i < 2 * frames; ++i)
            body.writeShort ((short) (i % 2000 - 1000));

        juce::MemoryOutputStream file;
        file.write ("RIFF", 4);
        file.writeInt ((int) (4 + body.getDataSize()));
        file.write ("WAVE", 4);
        file << body.getMemoryBlock();

        auto wav = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("varnic-bench-chunks-" + juce::String (numChunks) + ".wav");
        wav.replaceWithData (file.getData(), file.getDataSize());
        return wav;
    }
}

static void stateParsedByJucesParserReference (benchmark::State& state)
{
    const auto text = programState();

    for (auto _ : state)
        benchmark::DoNotOptimize (juce::parseXML (text));
}

static void stateParsedAsOutsideXml (benchmark::State& state)
{
    const auto text = programState();

    for (auto _ : state)
        benchmark::DoNotOptimize (UntrustedXml::parse (text));
}

static void largestStateAtTheAttributeBoundParsed (benchmark::State& state)
{
    const auto text = largestStateAtTheAttributeBound();
    state.counters["frame_ms"] = 1000.0 / 60.0;

    for (auto _ : state)
        benchmark::DoNotOptimize (UntrustedXml::parse (text));
}

static void wavOpenedByJucesReaderReference (benchmark::State& state)
{
    const auto file = wavWithChunksBeforeItsSamples (0);
    juce::WavAudioFormat wav;
    juce::AudioBuffer<float> samples (2, 48000);

    for (auto _ : state)
    {
        const std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        reader->read (&samples, 0, samples.getNumSamples(), 0, true, true);
        benchmark::DoNotOptimize (samples.getReadPointer (0));
    }
}

static void wavOpenedAndReadThroughItsView (benchmark::State& state)
{
    const auto file = wavWithChunksBeforeItsSamples ((int) state.range (0));
    AudioFileOpener opener;
    juce::AudioBuffer<float> samples (2, 48000);

    for (auto _ : state)
    {
        juce::String whyNot;
        const auto reader = opener.open (file, whyNot);
        reader->read (&samples, 0, samples.getNumSamples(), 0, true, true);
        benchmark::DoNotOptimize (samples.getReadPointer (0));
    }
}

BENCHMARK (stateParsedByJucesParserReference)->Unit (benchmark::kMicrosecond);
BENCHMARK (stateParsedAsOutsideXml)->Unit (benchmark::kMicrosecond);
BENCHMARK (largestStateAtTheAttributeBoundParsed)->Unit (benchmark::kMillisecond);
BENCHMARK (wavOpenedByJucesReaderReference)->Unit (benchmark::kMicrosecond);
BENCHMARK (wavOpenedAndReadThroughItsView)->Arg (0)->Arg (128000)->Unit (benchmark::kMicrosecond);
