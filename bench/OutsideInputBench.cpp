#include "engine/settings/UntrustedXml.h"
#include "engine/VarnicAudioProcessor.h"
#include "support/DecodeFile.h"
#include "support/SettingsFixtures.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

// What reading outside input costs. The state is parsed on the host's message thread:
// the program's own state next to JUCE's parser on the same text (the reference), and
// the largest state taken, of elements at the attribute bound (the worst an accepted
// state can ask of the tree building) and of references escaped before expat reads them
// (the worst for the escaping), next to a frame (16.7 ms). Audio files are opened off it: a
// plain WAV, opened and read, next to JUCE's reader given the file directly, one with
// 128,000 chunks before its samples, and one with 500 MB of empty chunks before them
// (the walk reads their headers in blocks) next to a second; 10 s of 44.1 kHz stereo WAV,
// FLAC and Ogg Vorbis decoded as the plug-in does, through the decoder program, next to
// the same code in this process and JUCE's readers decoding the same file.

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

    /** As big as a state may be, its file names all control characters, as JUCE writes
        them: references XML forbids, each escaped before expat reads it. */
    juce::String largestStateOfForbiddenReferences()
    {
        const juce::String element = "<SignalGeneratorParameter filename=\"" + juce::String::repeatedString ("&#27;", 200) + "\"/>";
        return "<Varnic>" + juce::String::repeatedString (element, VarnicAudioProcessor::maxStateBytes / element.length() - 1) + "</Varnic>";
    }

    /** Ten seconds of a stereo sine at 48 kHz, 16-bit where the format has a depth, as
        JUCE's writer of the format writes it. */
    constexpr int tenSeconds = 441000;

    juce::File tenSecondsOfStereo (juce::AudioFormat& format, const char* fileName)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (fileName);
        file.deleteFile();
        juce::AudioBuffer<float> audio (2, tenSeconds);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < audio.getNumSamples(); ++n)
                audio.setSample (c, n, 0.5f * (float) std::sin (0.0654 * (c + 1) * n));

        const std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (file.createOutputStream().release(), 44100.0, 2, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        return file;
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
        benchmark::DoNotOptimize (UntrustedXml::parse (text, UntrustedXml::References::juceWriter));
}

static void largestStateAtTheAttributeBoundParsed (benchmark::State& state)
{
    const auto text = largestStateAtTheAttributeBound();
    state.counters["frame_ms"] = 1000.0 / 60.0;

    for (auto _ : state)
        benchmark::DoNotOptimize (UntrustedXml::parse (text));
}

static void largestStateOfForbiddenReferencesParsed (benchmark::State& state)
{
    const auto text = largestStateOfForbiddenReferences();
    state.counters["frame_ms"] = 1000.0 / 60.0;

    for (auto _ : state)
        benchmark::DoNotOptimize (UntrustedXml::parse (text, UntrustedXml::References::juceWriter));
}

using Open = std::function<std::unique_ptr<juce::AudioFormatReader> (const juce::File&)>;

/** Each iteration opens the file and reads its first numSamples frames. */
static void openedAndRead (benchmark::State& state, const juce::File& file, int numSamples, const Open& open)
{
    juce::AudioBuffer<float> samples (2, numSamples);

    for (auto _ : state)
    {
        const auto reader = open (file);

        if (reader == nullptr)
        {
            state.SkipWithError ("the file was refused");
            break;
        }

        reader->read (&samples, 0, numSamples, 0, true, true);
        benchmark::DoNotOptimize (samples.getReadPointer (0));
    }
}

static Open byJucesReader (juce::AudioFormat& format)
{
    return [&format] (const juce::File& file) { return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (file.createInputStream().release(), true)); };
}

static std::unique_ptr<juce::AudioFormatReader> inThisProcess (const juce::File& file)
{
    juce::String whyNot;
    return DecodeFile::inProcess (file, whyNot);
}

static std::unique_ptr<juce::AudioFormatReader> throughTheDecoderProgram (const juce::File& file)
{
    juce::String whyNot;
    return DecodeFile::inChild (file, whyNot);
}

static void wavOpenedByJucesReaderReference (benchmark::State& state)
{
    juce::WavAudioFormat wav;
    openedAndRead (state, wavWithChunksBeforeItsSamples (0), 48000, byJucesReader (wav));
}

static void wavOpenedAndReadThroughItsView (benchmark::State& state)
{
    openedAndRead (state, wavWithChunksBeforeItsSamples ((int) state.range (0)), 48000, inThisProcess);
}

static void wavAfter500MBOfEmptyChunksOpened (benchmark::State& state)
{
    // The zeros of a sparse file, read as chunks of no type and no content.
    constexpr juce::int64 emptyChunksEnd = 500000000;
    const short format[] = { 1, 2, (short) 48000, 0, (short) (48000 * 4), 2, 4, 16 };   // 16-bit stereo, 48 kHz
    const char data[] = { 'd', 'a', 't', 'a', 4, 0, 0, 0, 1, 0, 1, 0 };                 // one frame
    juce::MemoryOutputStream header;
    header.write ("RIFF", 4);
    header.writeInt ((int) (emptyChunksEnd + (juce::int64) sizeof (data) - 8));
    header.write ("WAVEfmt ", 8);
    header.writeInt (sizeof (format));
    header.write (format, sizeof (format));

    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("varnic-bench-empty-chunks.wav");
    file.replaceWithData (header.getData(), header.getDataSize());

    if (::truncate (file.getFullPathName().toRawUTF8(), (off_t) emptyChunksEnd) != 0)
        state.SkipWithError ("cannot make the sparse file");

    file.appendData (data, sizeof (data));
    state.counters["second_ms"] = 1000.0;

    // Once before timing, so that the file is in the page cache as one just written is:
    // the first read of a hole has the system zero its pages.
    inThisProcess (file);

    for (auto _ : state)
        benchmark::DoNotOptimize (inThisProcess (file));

    file.deleteFile();
}

static void decodedByJucesReaderReference (benchmark::State& state, juce::AudioFormat&& format, const char* fileName)
{
    const auto file = tenSecondsOfStereo (format, fileName);
    openedAndRead (state, file, tenSeconds, byJucesReader (format));
    file.deleteFile();
}

static void decodedInThisProcessReference (benchmark::State& state, juce::AudioFormat&& format, const char* fileName)
{
    const auto file = tenSecondsOfStereo (format, fileName);
    openedAndRead (state, file, tenSeconds, inThisProcess);
    file.deleteFile();
}

static void decodedThroughTheDecoderProgram (benchmark::State& state, juce::AudioFormat&& format, const char* fileName)
{
    const auto file = tenSecondsOfStereo (format, fileName);
    state.counters["aim_ms"] = 10.0;   // at most 1.3 times the reference plus this
    openedAndRead (state, file, tenSeconds, throughTheDecoderProgram);
    file.deleteFile();
}

BENCHMARK (stateParsedByJucesParserReference)->Unit (benchmark::kMicrosecond);
BENCHMARK (stateParsedAsOutsideXml)->Unit (benchmark::kMicrosecond);
BENCHMARK (largestStateAtTheAttributeBoundParsed)->Unit (benchmark::kMillisecond);
BENCHMARK (largestStateOfForbiddenReferencesParsed)->Unit (benchmark::kMillisecond);
BENCHMARK (wavOpenedByJucesReaderReference)->Unit (benchmark::kMicrosecond);
BENCHMARK (wavOpenedAndReadThroughItsView)->Arg (0)->Arg (128000)->Unit (benchmark::kMicrosecond);
BENCHMARK (wavAfter500MBOfEmptyChunksOpened)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodedByJucesReaderReference, wav, juce::WavAudioFormat(), "varnic-bench.wav")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodedInThisProcessReference, wav, juce::WavAudioFormat(), "varnic-bench.wav")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodedThroughTheDecoderProgram, wav, juce::WavAudioFormat(), "varnic-bench.wav")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodedByJucesReaderReference, flac, juce::FlacAudioFormat(), "varnic-bench.flac")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodedInThisProcessReference, flac, juce::FlacAudioFormat(), "varnic-bench.flac")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodedThroughTheDecoderProgram, flac, juce::FlacAudioFormat(), "varnic-bench.flac")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodedByJucesReaderReference, ogg, juce::OggVorbisAudioFormat(), "varnic-bench.ogg")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodedInThisProcessReference, ogg, juce::OggVorbisAudioFormat(), "varnic-bench.ogg")->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (decodedThroughTheDecoderProgram, ogg, juce::OggVorbisAudioFormat(), "varnic-bench.ogg")->Unit (benchmark::kMillisecond);
