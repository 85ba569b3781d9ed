#include "support/CommonBarModelComponent.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"

#include "engine/VarnicAudioProcessor.h"
#include "views/oscilloscope/Osilloscope.h"
#include "views/spectrum/SpectrumAnalyzer.h"

#include <gtest/gtest.h>

#if defined (__SANITIZE_THREAD__)
// Mesa's software driver and Xlib lock and recycle their memory in code that
// ThreadSanitizer does not see, so a real OpenGL context in this program draws reports
// whose stacks pass through those libraries. Reports in JUCE and the views alone stay.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:swrast_dri.so\n"
           "race:libGLX_mesa.so.0\n"
           "mutex:swrast_dri.so\n"
           "mutex:libGLX_mesa.so.0\n"
           "mutex:libX11.so.6\n"
           "mutex:libXext.so.6\n";
}
#endif

namespace
{
    /** Frames a view has painted, summed across its counter's one-second windows. */
    struct FramesSeen
    {
        explicit FramesSeen (std::atomic<int>& counterToWatch) : counter (counterToWatch) {}

        int update()
        {
            const auto now = counter.load();
            total += now >= last ? now - last : now;
            last = now;
            return total;
        }

        std::atomic<int>& counter;
        int last = 0, total = 0;
    };
}

TEST (ViewTextConcurrency, ViewsDrawTextOnTheirRenderThreadWhileTheMessageThreadPaintsLabels)
{
    // Both views in a window on the test run's X server, their contexts rendering
    // continuously on the OpenGL thread: grid labels, captions, legends and the debug
    // line are text. Meanwhile this thread paints labels (through the window and into
    // snapshots), resizes the views, changes the zoom and hides and shows them as a
    // mode switch does. Text drawn on both threads at once is a data race in JUCE's
    // typeface and glyph caches; hiding or deleting a view while its texts wait for
    // the message thread's layout must neither dead-lock nor touch the view gone.
    if (! DesktopWindows::allow() || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no X server";

    VarnicAudioProcessor processor;
    processor.showDebugInfo = true;
    auto& parameters = processor.settings.speAnaOscilloParameter;

    CommonBarModelComponent window (100);
    window.setSize (900, 420);

    auto spectrum = std::make_unique<SpectrumAnalyzer> (processor, parameters, processor.spectrumFifo);
    auto scope = std::make_unique<Osilloscope> (processor, &parameters, &processor.scopeFifo);
    spectrum->leftAxisCaption = "Gain[dB]";
    spectrum->rightAxisCaption = "Phase[deg]";

    juce::Component labelPanel;
    juce::OwnedArray<juce::Label> labels;

    for (int i = 0; i < 8; ++i)
    {
        auto* label = labels.add (new juce::Label ({}, "Latency " + juce::String (i)));
        label->setFont (juce::Font (13.0f + (float) i));
        label->setBounds (0, i * 20, 200, 20);
        labelPanel.addAndMakeVisible (label);
    }

    window.addAndMakeVisible (labelPanel);
    window.addAndMakeVisible (*spectrum);
    window.addAndMakeVisible (*scope);
    window.addToDesktop (0);
    window.setVisible (true);

    const auto layOut = [&] (int round)
    {
        const auto z = (float) window.getScalePercent() / 100.0f;
        const auto w = 400 + (round % 4) * 20;
        labelPanel.setBounds (0, 0, 200, 160);
        spectrum->setBounds (200, 0, (int) ((float) w * z) / 2, (int) (200.0f * z));
        scope->setBounds (200, (int) (200.0f * z), (int) ((float) w * z) / 2, (int) (150.0f * z));
    };

    FramesSeen spectrumFrames (spectrum->fpsCounter.frameCount);
    FramesSeen scopeFrames (scope->getFrameCounter().frameCount);

    // Enough rounds for every change to meet frames in flight, and on until both
    // views have painted a good number of frames among them.
    for (int round = 0; round < 60 || spectrumFrames.total < 40 || scopeFrames.total < 40; ++round)
    {
        window.setScalePercent (round % 3 == 0 ? 100 : (round % 3 == 1 ? 150 : 200));
        layOut (round);

        for (auto* label : labels)
            label->setText ("Latency " + juce::String (round * 7 + labels.indexOf (label)) + " smp", juce::dontSendNotification);

        labelPanel.createComponentSnapshot (labelPanel.getLocalBounds());
        spectrum->leftAxisCaption = "Gain[dB] " + juce::String (round);

        if (round % 10 == 5)
        {
            spectrum->setVisible (false);
            scope->setVisible (false);
            MessageLoop::runFor (5);
            spectrum->setVisible (true);
            scope->setVisible (true);
        }

        MessageLoop::runFor (5);   // the window paints the labels
        spectrumFrames.update();
        scopeFrames.update();
    }

    EXPECT_GE (spectrumFrames.total, 40);
    EXPECT_GE (scopeFrames.total, 40);

    // Frames and layout messages are in flight: each view detaches its context first.
    spectrum.reset();
    scope.reset();
    window.removeFromDesktop();
    MessageLoop::runFor (20);
}
