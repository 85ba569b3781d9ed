/*
 * Drives a SignalGenerator from a record kept beside it. choose derives a new record from the
 * current one, reconfigures the generator with it, stores it and restarts. render and waitForSound
 * pull blocks through GeneratorRender.
 */
#include "FilePort.h"

#include "GeneratorRender.h"

#include <thread>

FilePort::FilePort (double rate) : sampleRate (rate)
{
    generator.prepareToPlay (rate);
}

void FilePort::choose (const juce::String& path, double level, double interval)
{
    // The change is built on a copy and passed to reconfigure before it replaces the stored
    // record.
    auto incoming = record;
    incoming.sgType = signalTypeFile;
    incoming.level = level;
    incoming.repeatIntervalSec = interval;
    incoming.setFilename (path);
    generator.reconfigure (incoming);
    record = incoming;
    generator.restart();
}

juce::AudioBuffer<float> FilePort::render (int numChannels, int numSamples, bool add, float input)
{
    return GeneratorRender::render (generator, numChannels, numSamples, add, input, 64);
}

void FilePort::waitForSound (int numChannels)
{
    // Loops with no limit, sleeping 5 ms after each silent 64-sample block; the first channel with
    // nonzero magnitude ends it.
    for (;;)
    {
        const auto block = render (numChannels, 64);

        for (int c = 0; c < numChannels; ++c)
            if (block.getMagnitude (c, 0, 64) > 0.0f)
                return;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}
