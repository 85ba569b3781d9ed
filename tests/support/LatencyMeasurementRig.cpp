#include "LatencyMeasurementRig.h"

LatencyMeasurementRig::LatencyMeasurementRig (double rate) : sampleRate (rate)
{
    estimator.prepareToPlay (rate);
    measurement.prepareToPlay();
}

void LatencyMeasurementRig::run (DelayedNoisePair& noise, int blockSize, int numBlocks)
{
    for (int i = 0; i < numBlocks; ++i)
    {
        noise.next (blockSize);
        measurement.process (noise.getProcessed(), noise.getBypassed(), blockSize, sampleRate);
    }
}

void LatencyMeasurementRig::runSeconds (DelayedNoisePair& noise, int blockSize, double seconds)
{
    run (noise, blockSize, (int) std::ceil (seconds * sampleRate / blockSize));
}

int LatencyMeasurementRig::blocksOfAMeasurement (int blockSize) const
{
    return (int) std::ceil (4.0 * sampleRate / blockSize) + 1;
}
