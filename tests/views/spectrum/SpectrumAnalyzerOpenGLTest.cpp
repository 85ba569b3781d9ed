#include "support/DesktopWindows.h"
#include "support/CommonBarModelComponent.h"
#include "support/MessageLoop.h"

#include "engine/VarnicAudioProcessor.h"
#include "views/spectrum/SpectrumAnalyzer.h"

#include <gtest/gtest.h>

TEST (SpectrumAnalyzerOpenGL, RendersThroughARealContextAndClosesCleanly)
{
    // On the X server of the test run (Xvfb with Mesa): the view in a window on the
    // desktop, its context rendering continuously on its own thread.
    if (! DesktopWindows::allow() || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no X server";

    VarnicAudioProcessor processor;
    CommonBarModelComponent window (150);
    auto view = std::make_unique<SpectrumAnalyzer> (processor, processor.settings.speAnaOscilloParameter, processor.spectrumFifo);
    window.setSize (480, 260);
    window.addAndMakeVisible (*view);
    view->setBounds (window.getLocalBounds());
    view->leftAxisCaption = "Gain[dB]";
    window.addToDesktop (0);
    window.setVisible (true);

    // Frames counted by paint, which only the context's render thread calls here.
    MessageLoop::runUntil ([&] { return view->fpsCounter.frameCount.load() >= 3; });

    // The render thread may be inside paint: the view stops its worker, detaches the
    // context and only then lets its members go.
    view.reset();
    window.removeFromDesktop();
    MessageLoop::runFor (20);
}
