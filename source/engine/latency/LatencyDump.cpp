#include "LatencyDump.h"

#include <cstdio>

LatencyDump::LatencyDump()
{
    startTimer (writeIntervalMs);
}

LatencyDump::~LatencyDump()
{
    stopTimer();
}

void LatencyDump::prepareToPlay (int maxRingLength)
{
    // A copy still waiting would otherwise be resized under the writer.
    writeCapture();

    processedCopy.resize ((size_t) std::max (maxRingLength, 0));
    bypassedCopy.resize (processedCopy.size());
}

bool LatencyDump::capture (const float* processed, const float* bypassed, int ringLength) noexcept
{
    if (captureReady.load (std::memory_order_acquire))
        return false;

    copiedLength = juce::jlimit (0, (int) processedCopy.size(), ringLength);
    std::copy_n (processed, copiedLength, processedCopy.begin());
    std::copy_n (bypassed, copiedLength, bypassedCopy.begin());

    captureReady.store (true, std::memory_order_release);
    return true;
}

void LatencyDump::timerCallback()
{
    writeCapture();
}

void LatencyDump::writeCapture()
{
    if (! captureReady.load (std::memory_order_acquire))
        return;

    // A file that cannot be created is no error: there is simply no dump.
    if (auto* file = std::fopen ("dump.csv", "w"))
    {
        for (int i = 0; i < copiedLength; ++i)
            std::fprintf (file, "%e\t%e\n", (double) processedCopy[(size_t) i], (double) bypassedCopy[(size_t) i]);

        std::fclose (file);
    }

    captureReady.store (false, std::memory_order_release);
}
