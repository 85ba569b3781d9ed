/*
 * Times one stereo block through AudioFifoBuffer against a memcpy of the same number of samples,
 * at 64 and 512 frames per channel, so the queue's cost reads directly against a copy.
 */
#include "engine/AudioFifoBuffer.h"

#include <benchmark/benchmark.h>

// Queue traffic of one stereo block next to a plain copy of the same samples.

static void plainCopyOfStereoBlock (benchmark::State& state)
{
    const auto n = (size_t) state.range (0);
    // Both vectors hold the two channels back to back, 2 * n floats, the same samples the queue
    // moves for n frames per channel.
    std::vector<float> source (2 * n, 0.25f), destination (2 * n);

    for (auto _ : state)
    {
        std::memcpy (destination.data(), source.data(), 2 * n * sizeof (float));
        benchmark::DoNotOptimize (destination.data());
    }
}

static void queueWriteAndReadOfStereoBlock (benchmark::State& state)
{
    const auto n = (int) state.range (0);
    AudioFifoBuffer fifo (2, true);
    std::vector<float> left ((size_t) n, 0.25f), right ((size_t) n, -0.25f);
    const float* in[] = { left.data(), right.data() };
    float* out[] = { left.data(), right.data() };

    for (auto _ : state)
    {
        fifo.write (in, 2, n, true);
        benchmark::DoNotOptimize (fifo.read (out, 2, n));
    }
}

BENCHMARK (plainCopyOfStereoBlock)->Arg (64)->Arg (512);
BENCHMARK (queueWriteAndReadOfStereoBlock)->Arg (64)->Arg (512);
