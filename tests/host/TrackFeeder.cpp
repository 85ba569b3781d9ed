/*
 * Runs one track on a high-priority thread. Each block fills noise, runs the pre, low-passes each
 * channel, may set one glitch sample, and runs the post. It then stores the post's peak and how
 * many blocks in a row have stayed on the same side of silence. waitForPostOutput reads those
 * atomics from the message thread.
 */
#include "TrackFeeder.h"

#include "support/MessageLoop.h"

TrackFeeder::TrackFeeder (juce::AudioPluginInstance& preInstance, juce::AudioPluginInstance& postInstance,
                          double rate, int size)
    : juce::Thread ("HostAudioThread"), pre (preInstance), post (postInstance), sampleRate (rate), blockSize (size)
{
    for (auto& filter : filters)
        filter.setCoefficients (juce::IIRCoefficients::makeLowPass (sampleRate, 2000.0, 0.7));
}

TrackFeeder::~TrackFeeder()
{
    stop();
}

void TrackFeeder::start()
{
    startThread (juce::Thread::Priority::high);
}

void TrackFeeder::stop()
{
    // Waits up to 2000 ms for run to see threadShouldExit.
    stopThread (2000);
}

void TrackFeeder::run()
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto blockMs = 1000.0 * blockSize / sampleRate;
    auto next = juce::Time::getMillisecondCounterHiRes();

    while (! threadShouldExit())
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * 0.25f);

        pre.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            filters[c].processSamples (buffer.getWritePointer (c), blockSize);

        // exchange clears the flag in the same step, so the value goes out in one block only.
        if (glitchPending.exchange (false))
            buffer.setSample (0, 0, glitchValue.load());

        post.processBlock (buffer, midi);

        const auto level = buffer.getMagnitude (0, blockSize);
        const bool silent = level == 0.0f;
        // Run length: a silent block after three silent ones makes 4; a change from loud to silent
        // makes 1.
        blocksAtLevel = silent == lastWasSilent.load() ? blocksAtLevel + 1 : 1;
        lastWasSilent = silent;
        postOutputLevel = level;
        ++blocksPlayed;

        // next advances from the start time, not from now: at 512 samples and 48000 Hz that is
        // about 10.67 ms a block, and a late block is followed without sleeping.
        next += blockMs;
        const auto wait = next - juce::Time::getMillisecondCounterHiRes();

        if (wait > 0)
            juce::Thread::sleep ((int) wait);
    }
}

void TrackFeeder::putOutOnce (float value)
{
    glitchValue = value;
    glitchPending = true;
}

void TrackFeeder::waitForPostOutput (bool silent)
{
    MessageLoop::runUntil ([this, silent] { return lastWasSilent.load() == silent && blocksAtLevel.load() >= 10; });
}
