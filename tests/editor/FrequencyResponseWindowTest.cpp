#include "editor/VarnicAudioProcessorEditor.h"
#include "support/ComponentSnapshot.h"
#include "support/ProcessorPair.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    /** The post's window over a pre and a post with a gain of 0.5 between them, in the
        Frequency Response mode. The test plays the track's blocks and ticks the window's
        timer every 100 ms of audio, as the host's threads would; the view's worker drains
        the analysis queue meanwhile. */
    struct ResponseWindow
    {
        ResponseWindow (double rate, int zoomPercent)
            : pair (5, rate, 512)
        {
            pair.post.settings.withAnalyzers = true;
            pair.post.settings.analysisMode = analysisModeFrequencyResponse;
            pair.post.settings.scalePercent = zoomPercent;
            pair.connect();
            pair.chainUnderTest = [] (juce::AudioBuffer<float>& block) { block.applyGain (0.5f); };

            editor = std::make_unique<VarnicAudioProcessorEditor> (pair.post);
            editor->stopTimer();
            editor->timerCallback();   // the first tick applies the stored mode and publishes it
        }

        void changeRate (double rate)
        {
            for (auto* p : { &pair.pre, &pair.post })
                ProcessorPair::setLayout (*p, 2, rate, 512);

            sampleRate = rate;
        }

        void play (double seconds)
        {
            const auto blocksPerTick = std::max (1, juce::roundToInt (0.1 * sampleRate / 512.0));
            const auto blocks = juce::roundToInt (seconds * sampleRate / 512.0);

            for (int b = 1; b <= blocks; ++b)
            {
                pair.runBlock (pair.silence());

                if (b % blocksPerTick == 0)
                    editor->timerCallback();

                // The worker drains the queue; it holds 44100 frames.
                while (pair.post.spectrumFifo.getNumReady() > 20000)
                    std::this_thread::yield();
            }

            while (pair.post.spectrumFifo.getNumReady() > 0)
                std::this_thread::yield();

            // The last frame read may still be completing: its completion holds the lock.
            const std::lock_guard lock (editor->spectrumAnalyzer->analysisLock);
        }

        /** Counts, at a rendering scale, the Gain curve's pixels on the plot's row of a level,
            left of the legend. */
        int gainPixelsAt (float level, float renderingScale, const juce::String& name)
        {
            auto& view = *editor->spectrumAnalyzer;
            juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) view.getWidth() * renderingScale),
                               juce::roundToInt ((float) view.getHeight() * renderingScale), true);
            {
                juce::Graphics g (image);
                view.paintAtScale (g, renderingScale);
            }

            ComponentSnapshot snapshot (image);
            snapshot.saveForReview (name);
            const auto axes = view.getAxes();
            const auto s = renderingScale;
            const auto zoom = (float) pair.post.settings.scalePercent.get() / 100.0f;
            const auto left = (int) ((float) axes.x.pixelStart * s) + 3;
            const auto legendLeft = (int) (((float) axes.x.pixelEnd - 90.0f * zoom) * s);
            const auto row = (int) (axes.y1.valueToPixel (level) * s);
            // The line's colour, also where it is blended into the black between two rows.
            const auto violet = [] (juce::Colour c)
            {
                return c.getRed() > 60 && c.getBlue() > 60 && c.getGreen() * 3 < c.getRed() * 2 && c.getGreen() * 3 < c.getBlue() * 2;
            };
            return snapshot.count ({ left, row - 1, legendLeft - left, 3 }, violet);
        }

        ProcessorPair pair;
        double sampleRate = pair.sampleRate;
        std::unique_ptr<VarnicAudioProcessorEditor> editor;
    };

    struct Scaling { int zoomPercent; float renderScale; };
    const Scaling scalings[] = { { 100, 1.0f }, { 100, 2.0f }, { 200, 1.0f }, { 200, 2.0f } };

    void expectGainAtHalf (ResponseWindow& window, float renderScale, const juce::String& name)
    {
        const auto halfGain = 20.0f * std::log10 (0.5f);
        const auto plotWidth = (float) (window.editor->spectrumAnalyzer->getAxes().x.pixelEnd
                                        - window.editor->spectrumAnalyzer->getAxes().x.pixelStart) * renderScale;
        EXPECT_GT (window.gainPixelsAt (halfGain, renderScale, name), (int) (plotWidth * 0.8f));
        EXPECT_EQ (window.gainPixelsAt (0.0f, renderScale, name), 0);
    }
}

TEST (FrequencyResponseWindow, GainOfAHalfLiesAtMinusSixDecibelsAt32Kilohertz)
{
    for (const auto& scaling : scalings)
    {
        SCOPED_TRACE (testing::Message() << scaling.zoomPercent << " %, scale " << scaling.renderScale);
        ResponseWindow window (32000.0, scaling.zoomPercent);
        window.play (0.5);
        expectGainAtHalf (window, scaling.renderScale,
                          "response-32k-" + juce::String (scaling.zoomPercent) + "-" + juce::String (scaling.renderScale));
    }
}

TEST (FrequencyResponseWindow, GainOfAHalfLiesAtMinusSixDecibelsAfterTheRateDropsFrom96To48Kilohertz)
{
    for (const auto& scaling : scalings)
    {
        SCOPED_TRACE (testing::Message() << scaling.zoomPercent << " %, scale " << scaling.renderScale);
        ResponseWindow window (96000.0, scaling.zoomPercent);
        window.play (0.3);

        // The averaging restarts (a right click would do the same), so what is drawn
        // afterwards comes from frames at the new rate.
        window.changeRate (48000.0);
        window.editor->timerCallback();
        window.editor->spectrumAnalyzer->resetRequest.exchange (true);
        window.play (0.5);

        expectGainAtHalf (window, scaling.renderScale,
                          "response-96k-48k-" + juce::String (scaling.zoomPercent) + "-" + juce::String (scaling.renderScale));
    }
}

TEST (FrequencyResponseWindow, WhatQueuesBeforeThePresSignalIsFramedAsTheModeFramesIt)
{
    ProcessorPair pair (5, 48000.0, 512);
    pair.post.settings.withAnalyzers = true;
    pair.post.settings.analysisMode = analysisModeFrequencyResponse;

    // A window just opened, before its first timer tick: its worker reads the queue already.
    VarnicAudioProcessorEditor editor (pair.post);
    editor.stopTimer();

    // What queued while the window was closed is dropped as the view shows. A frame
    // written and read back means the worker has passed that point: what follows is read.
    const auto drainWritten = [&] (const juce::AudioBuffer<float>& frames)
    {
        ASSERT_EQ (pair.post.spectrumFifo.write (frames.getArrayOfReadPointers(), spectrumFrameChannels,
                                                 frames.getNumSamples(), false),
                   frames.getNumSamples());

        while (pair.post.spectrumFifo.getNumReady() > 0)
            std::this_thread::yield();
    };

    juce::AudioBuffer<float> silence (spectrumFrameChannels, 1);
    silence.clear();
    drainWritten (silence);

    // What a post queues before its pre's signal reaches it: the track on the processed
    // side, silence on the bypassed side, where no pulse starts a frame. (Not a whole
    // number of frames: a frame framed from it is left unfinished, its fill above 0.)
    constexpr int queued = 16384 + 300;
    juce::AudioBuffer<float> frames (spectrumFrameChannels, queued);
    frames.clear();
    juce::Random random (3);

    for (const auto channel : { processedLeft, processedRight })
        for (int i = 0; i < queued; ++i)
            frames.setSample (channel, i, random.nextFloat() - 0.5f);

    drainWritten (frames);

    // Framed as the view's defaults frame it (free running), the track would fill frames
    // and be averaged into Gain for seconds; the mode waits for a pulse.
    const std::lock_guard lock (editor.spectrumAnalyzer->analysisLock);
    EXPECT_EQ (editor.spectrumAnalyzer->fillRatio.get(), 0.0f);
}
