/*
 * Times how long a SignalGenerator takes to fill one 512-sample stereo block for each signal type,
 * beside a baseline that computes a 1 kHz sine at 48 kHz by hand. The generator benchmark builds
 * its settings from a copy of its record, then calls reconfigure and restart before any block is
 * generated. For the file type it first writes a temporary WAV file and polls the generator until
 * samples appear, so only steady-state blocks are timed.
 */
#include "engine/generators/SignalGenerator.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <thread>

// One stereo block of each signal type, next to the plain arithmetic of a sine block.

static void plainSineIntoStereoBlock (benchmark::State& state)
{
    const auto n = (int) state.range (0);
    juce::AudioBuffer<float> block (2, n);
    double phase = 0.0;
    // Phase step per sample for 1 kHz at 48 kHz: 2π·1000/48000 ≈ 0.1309 rad.
    const auto increment = juce::MathConstants<double>::twoPi * 1000.0 / 48000.0;

    for (auto _ : state)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto v = 0.5f * (float) std::sin (phase);
            block.setSample (0, i, v);
            block.setSample (1, i, v);
            // Wrapping keeps the phase in [0, 2π), so sin keeps its precision however many
            // iterations run.
            phase = std::fmod (phase + increment, juce::MathConstants<double>::twoPi);
        }

        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
}

static juce::File writeBenchFile()
{
    auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("varnic-bench.wav");
    // A JUCE FileOutputStream appends to an existing file, so a file left by an earlier run is
    // removed first.
    file.deleteFile();
    // One second of audio at 48 kHz.
    juce::AudioBuffer<float> audio (2, 48000);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        audio.setSample (0, i, (float) std::sin (0.01 * i));
        audio.setSample (1, i, (float) std::cos (0.01 * i));
    }

    juce::WavAudioFormat wav;
    // A 32-bit WAV at 48 kHz with two channels; its header is finished when the writer is
    // destroyed at return.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 48000.0, 2, 32, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    return file;
}

static void generatorIntoStereoBlock (benchmark::State& state)
{
    // The first benchmark argument is the signal type, and the second is the block length.
    const auto type = (int) state.range (0);
    const auto n = (int) state.range (1);

    SignalGeneratorParameter record;
    SignalGenerator generator (record);
    generator.prepareToPlay (48000.0);

    auto incoming = record;
    incoming.sgType = type;
    incoming.repeatIntervalSec = 1.0;

    if (type == signalTypeFile)
        incoming.setFilename (writeBenchFile().getFullPathName());

    // reconfigure sees the new settings while the record still holds the old ones; the record is
    // then updated to match.
    generator.reconfigure (incoming);
    record = incoming;
    generator.restart();

    juce::AudioBuffer<float> block (2, n);

    // Wait for the file outside the timing.
    for (int i = 0; i < 1000 && type == signalTypeFile; ++i)
    {
        generator.generate (block, false);
        // The check allows up to 1000 tries 5 ms apart, about 5 s in all. A non-silent channel 1
        // shows that file samples are arriving.
        if (block.getMagnitude (1, 0, n) > 0.0f)
            break;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    for (auto _ : state)
    {
        generator.generate (block, false);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
}

BENCHMARK (plainSineIntoStereoBlock)->Arg (512);
BENCHMARK (generatorIntoStereoBlock)->ArgNames ({ "type", "n" })
    ->Args ({ signalTypeSine, 512 })->Args ({ signalTypePulse, 512 })->Args ({ signalTypeWhiteNoise, 512 })
    ->Args ({ signalTypeLinearChirp, 512 })->Args ({ signalTypeExpChirp, 512 })->Args ({ signalTypeTwoStepSine, 512 })
    ->Args ({ signalTypeFile, 512 });
