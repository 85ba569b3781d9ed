/*
 * Hosts a SpectrumAnalyzer on a real processor's queue and settings, inside an editor component
 * sized to the zoom. It keeps in step with the view's own worker only by polling. applyMode raises
 * a reset and waits until the worker clears it. feed waits after each callback until the queue is
 * empty. render paints synchronously into a software image. Sizes use integer division, so 719 at
 * 150 % is 1078 pixels.
 */
#include "SpectrumViewRig.h"
#include "ComponentSnapshot.h"

#include "editor/SpectrumModeSetup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
    // However long the worker takes: a worker that never gets there is ended by ctest's timeout.
    void waitFor (const std::function<bool()>& condition)
    {
        // Polls once a millisecond, with no upper bound.
        while (! condition())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

SpectrumViewRig::SpectrumViewRig (int zoomPercent, int analysisMode, bool shown)
    : editor (zoomPercent),
      width (viewWidth * zoomPercent / 100),
      height (viewHeight * zoomPercent / 100)
{
    // The mode is stored before the view is built, because the view is constructed from these
    // settings.
    processor.settings.analysisMode = analysisMode;
    view = std::make_unique<SpectrumAnalyzer> (processor, processor.settings.speAnaOscilloParameter, processor.spectrumFifo);
    // The editor is 10 pixels larger than the view each way, so the view lies fully inside it.
    editor.setSize (width + 10, height + 10);
    editor.addChildComponent (*view);
    view->setBounds (0, 0, width, height);

    if (shown)
    {
        view->setVisible (true);
        applyMode (analysisMode);
    }
    else
    {
        setUpMode (analysisMode);
    }
}

SpectrumViewRig::~SpectrumViewRig()
{
    // Destroys the view before any member, so its worker stops while the processor's queue and the
    // editor are still alive.
    view.reset();
}

void SpectrumViewRig::applyMode (int mode)
{
    setUpMode (mode);
    // The worker clears this flag once it has carried out the reset, which is what waitForReset
    // polls for.
    view->resetRequest.exchange (true);
    waitForReset();
}

void SpectrumViewRig::setUpMode (int mode)
{
    processor.settings.analysisMode = mode;

    // Through the editor's own table, so the pictures show what the window shows.
    if (const auto* entry = AnalysisModeTable::find (mode); entry != nullptr && entry->analyzer != nullptr)
        SpectrumModeSetup::apply (*view, *entry->analyzer,
                                  { levelAxisPreset, diffAxisPreset, hammersteinAxisPreset, phaseAxisPreset });
}

void SpectrumViewRig::waitForReset()
{
    waitFor ([this] { return ! view->resetRequest.load(); });
}

void SpectrumViewRig::feed (const AnalysisFrames& frames)
{
    auto& fifo = processor.spectrumFifo;

    frames.feed (fifo, [&]
    {
        // Each callback blocks until the worker has drained everything queued, so frames are never
        // queued faster than the worker reads them.
        waitFor ([&] { return fifo.getNumReady() == 0; });
    });

    // The last frame read may still be completing: its completion holds the lock.
    {
        // Taking the lock and dropping it at once blocks until any completion still holding it has
        // finished.
        const std::lock_guard lock (view->analysisLock);
    }

    std::this_thread::sleep_for (std::chrono::milliseconds (20));
}

juce::Image SpectrumViewRig::render (float renderingScale)
{
    // The image is cleared to transparent, and its size is the view's size times the scale: at
    // 2.0, a 719 by 325 view gives 1438 by 650.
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
