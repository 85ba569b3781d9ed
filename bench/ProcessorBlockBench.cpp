#include "engine/pairing/GroupTables.h"
#include "support/ProcessorPair.h"

#include <benchmark/benchmark.h>

// One connected block of each role, stereo at 48 kHz, next to a plain copy of the
// same samples. Target: a connected post block costs at most 10x the copy.

namespace
{
    struct ConnectedPair
    {
        explicit ConnectedPair (int blockSize) : pair (0, 48000.0, blockSize)
        {
            pair.connect();
            pair.post.settings.outMixMode = outMixDifference;
            pair.post.settings.usedLatency = 1000;
            pair.post.resetDelayRequest = true;
            pair.runBlock (pair.silence());
        }

        ProcessorPair pair;
    };

    juce::AudioBuffer<float> noise (int blockSize)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::Random random (1);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, random.nextFloat() - 0.5f);
        return buffer;
    }
}

static void copyOfStereoBlock (benchmark::State& state)
{
    const auto source = noise ((int) state.range (0));
    juce::AudioBuffer<float> destination (2, (int) state.range (0));

    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            destination.copyFrom (c, 0, source, c, 0, source.getNumSamples());
        benchmark::DoNotOptimize (destination.getWritePointer (0));
    }
}

// Includes refilling the block and queueing the pre side's frames, which the post block then reads.
static void connectedPostBlock (benchmark::State& state)
{
    ConnectedPair connected ((int) state.range (0));
    auto& pair = connected.pair;
    const auto input = noise (pair.blockSize);
    juce::AudioBuffer<float> block (2, pair.blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        // The post block writes its output in place: start every block from the same noise.
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input, c, 0, pair.blockSize);

        // The pre side's frames for this block, as the queue would hold them.
        GroupTables::getInstance().groupFifos[0].write (input.getArrayOfReadPointers(), 2, pair.blockSize, true);
        pair.post.processBlock (block, midi);
        pair.post.spectrumFifo.read (nullptr, 4, -1);
        pair.post.scopeFifo.read (nullptr, 4, -1);
        benchmark::DoNotOptimize (block.getWritePointer (0));
    }
}

static void connectedPreBlock (benchmark::State& state)
{
    ConnectedPair connected ((int) state.range (0));
    auto block = noise (connected.pair.blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        connected.pair.pre.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getWritePointer (0));
    }
}

BENCHMARK (copyOfStereoBlock)->Arg (64)->Arg (512);
BENCHMARK (connectedPostBlock)->Arg (64)->Arg (512);
BENCHMARK (connectedPreBlock)->Arg (64)->Arg (512);
