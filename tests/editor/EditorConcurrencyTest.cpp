#include "editor/VarnicAudioProcessorEditor.h"
#include "support/ProcessorPair.h"

#include <gtest/gtest.h>

#include <thread>

// A paired pre and post play on a thread standing in for the host's audio thread while
// the test's thread, as the message thread, works the post window: mode changes, the
// timer's polling, knobs, a typed latency, latency and level-matching requests, the FFT
// size. Everything the window hands the audio thread crosses as atomics, requests or
// through the group tables; ThreadSanitizer watches. Once the audio stops, the pre plays
// the last mode's record and the post uses the last typed latency.
TEST (EditorConcurrency, WindowWorksWhileBothInstancesPlay)
{
    ProcessorPair pair (3, 48000.0, 256);
    pair.connect();
    pair.post.settings.withAnalyzers = true;

    for (int mode = 0; mode < numAnalysisModes; ++mode)
        pair.post.settings.getModeParameters (mode).sharedParameters.generatorParameters[0].frequency = 500.0 + mode;

    VarnicAudioProcessorEditor editor (pair.post);
    editor.stopTimer();

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audioThread ([&]
    {
        auto input = pair.silence();
        juce::Random random (3);

        while (! stop.load())
        {
            for (int i = 0; i < input.getNumSamples(); ++i)
                input.setSample (0, i, random.nextFloat() - 0.5f);

            pair.runBlock (input);
            ++blocks;
        }
    });

    for (int round = 0; round < 60; ++round)
    {
        editor.setAnalysisMode (round % numAnalysisModes);
        editor.timerCallback();
        editor.bypassGainSlider.setValue (-(round % 20), juce::sendNotificationSync);
        editor.passGainSlider.setValue (round % 10, juce::sendNotificationSync);
        editor.latencyLabel.setText ("L = " + juce::String (round), juce::sendNotificationSync);
        editor.matchGainButton.onClick();
        editor.fftOrderChanged (10 + round % 4);
        pair.tickTimers();
        juce::Thread::sleep (1);
    }

    editor.setAnalysisMode (1);   // ends on the spectrum set shared by modes 0 and 1

    // A few blocks play the last mode, however long the audio thread takes: one that
    // never gets there is ended by ctest's timeout.
    const int seen = blocks.load();

    while (blocks.load() < seen + 4)
        juce::Thread::sleep (1);

    stop = true;
    audioThread.join();

    EXPECT_EQ ((int) pair.post.settings.usedLatency, 59);
    EXPECT_EQ (pair.pre.settings.getModeParameters (0).sharedParameters.generatorParameters[0].frequency, 501.0);
}
