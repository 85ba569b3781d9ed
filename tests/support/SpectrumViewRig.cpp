#include "SpectrumViewRig.h"
#include "ComponentSnapshot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
    bool waitFor (const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);

        while (! condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        return true;
    }
}

SpectrumViewRig::SpectrumViewRig (int zoomPercent, int analysisMode)
    : editor (zoomPercent),
      width (viewWidth * zoomPercent / 100),
      height (viewHeight * zoomPercent / 100)
{
    processor.settings.analysisMode = analysisMode;
    view = std::make_unique<SpectrumAnalyzer> (processor, processor.settings.speAnaOscilloParameter, processor.spectrumFifo);
    editor.setSize (width + 10, height + 10);
    editor.addAndMakeVisible (*view);
    view->setBounds (0, 0, width, height);
    applyMode (analysisMode);
}

SpectrumViewRig::~SpectrumViewRig()
{
    view.reset();
}

void SpectrumViewRig::applyMode (int mode)
{
    processor.settings.analysisMode = mode;
    auto& v = *view;

    // As the editor's mode switch: sync and overlap, window, right axis, presets,
    // captions, drag flags, then the reset.
    switch (mode)
    {
        case analysisModeFrequencyResponse:
            v.syncMode = 1; v.overlapRequest = 1; v.windowEnabled = false; v.showRightAxis = true;
            v.setLeftAxis (diffAxisPreset); v.setRightAxis (phaseAxisPreset);
            v.leftAxisCaption = "Gain[dB]"; v.rightAxisCaption = "Phase[deg]";
            v.leftAxisDraggable = true; v.rightAxisDraggable = false;
            break;

        case analysisModeHammerstein:
            v.syncMode = 2; v.overlapRequest = 1; v.windowEnabled = false; v.showRightAxis = false;
            v.setLeftAxis (hammersteinAxisPreset); v.setRightAxis (phaseAxisPreset);
            v.leftAxisCaption = "Gain[dB]"; v.rightAxisCaption = "Phase[deg]";
            v.leftAxisDraggable = true; v.rightAxisDraggable = false;
            break;

        default:
            v.syncMode = 0; v.overlapRequest = 2; v.windowEnabled = true; v.showRightAxis = true;
            v.setLeftAxis (levelAxisPreset); v.setRightAxis (diffAxisPreset);
            v.leftAxisCaption = "Gain[dB]"; v.rightAxisCaption = "Diff[dB]";
            v.leftAxisDraggable = true; v.rightAxisDraggable = true;
            break;
    }

    v.resetRequest.exchange (true);
    waitForReset();
}

void SpectrumViewRig::waitForReset()
{
    EXPECT_TRUE (waitFor ([this] { return ! view->resetRequest.load(); })) << "the worker took no reset";
}

void SpectrumViewRig::feed (const AnalysisFrames& frames)
{
    auto& fifo = processor.spectrumFifo;

    frames.feed (fifo, [&]
    {
        EXPECT_TRUE (waitFor ([&] { return fifo.getNumReady() == 0; })) << "the worker left the queue full";
    });

    // The last frame read may still be completing: its completion holds the lock.
    {
        const std::lock_guard lock (view->analysisLock);
    }

    std::this_thread::sleep_for (std::chrono::milliseconds (20));
}

juce::Image SpectrumViewRig::render (float renderingScale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * renderingScale),
                       juce::roundToInt ((float) height * renderingScale), true);
    juce::Graphics g (image);
    view->paintAtScale (g, renderingScale);
    return image;
}

juce::Image SpectrumViewRig::renderForReview (const juce::String& name, float renderingScale)
{
    auto image = render (renderingScale);
    ComponentSnapshot (image).saveForReview (name);
    return image;
}
