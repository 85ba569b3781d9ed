#include "OsilloscopeViewRig.h"

#include "views/AnalysisValues.h"

#include <chrono>
#include <thread>

OsilloscopeViewRig::OsilloscopeViewRig (const Options& optionsToUse)
    : options (optionsToUse),
      editor (optionsToUse.zoomPercent)
{
    processor.settings.analysisMode = analysisModeOscilloscope;
    processor.settings.speAnaOscilloParameter.chmode = analysisTargetLeft;
    processor.settings.speAnaOscilloParameter.translucent = options.translucent;
    mode().scopeShowRangeSec = options.rangeSec;
    mode().incrementalDisplayMode = options.incremental;

    scope = std::make_unique<Osilloscope> (processor, &processor.settings.speAnaOscilloParameter, &processor.scopeFifo);
    // Time comes from nowMs, so a test moves the view's clock by storing a value rather than by
    // waiting.
    scope->clock = [this] { return nowMs.load(); };
    scope->samplesPerColumn = Osilloscope::samplesPerColumnFor (options.sampleRate);
    scope->sampleRate = options.sampleRate;

    editor.setSize (width(), height());
    editor.addAndMakeVisible (*scope);
    scope->setBounds (editor.getLocalBounds());
}

OsilloscopeViewRig::~OsilloscopeViewRig()
{
    scope.reset();
}

ModeDependentParameter& OsilloscopeViewRig::mode() const
{
    return *processor.settings.speAnaOscilloParameter.modeParameters[analysisModeOscilloscope];
}

void OsilloscopeViewRig::feed (const AnalysisFrames& frames)
{
    frames.feed (processor.scopeFifo, [&]
    {
        // Polls every millisecond while one whole block or more is still queued; a shorter
        // remainder is left in the FIFO, so the wait can end.
        while (processor.scopeFifo.getNumReady() >= OsilloscopeEngine::blockLength)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }, 16384);
}

void OsilloscopeViewRig::relayout()
{
    scope->resized();
}

juce::Image OsilloscopeViewRig::paint (float renderScale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width() * renderScale),
                       juce::roundToInt ((float) height() * renderScale), true);
    juce::Graphics g (image);
    scope->paintFrame (g, renderScale);
    return image;
}

int OsilloscopeViewRig::traceWidth() const
{
    return mode().showIOview ? width() / 2 : width();
}

double OsilloscopeViewRig::timeX (double seconds) const
{
    const auto left = margin();
    const auto right = traceWidth() - margin();
    // Example at zoom 100, 640 wide, no IO view, range 0.1 s: left 20, right 620, so 0.05 s lands
    // near 320; the range is rounded to float before the division.
    return left + (right - left) * seconds / (double) (float) mode().scopeShowRangeSec.get();
}

double OsilloscopeViewRig::levelY (double level) const
{
    const auto top = margin();
    const auto bottom = height() - margin();
    return bottom + (top - bottom) * (level + 1.0) / 2.0;
}

double OsilloscopeViewRig::ioX (double level) const
{
    const auto left = traceWidth();
    const auto right = width() - margin();
    // The IO view runs from the trace's right edge to the right margin: at 640 wide the trace ends
    // at 320 and the right edge is 620, so level 0 lands at 470.
    return left + (right - left) * (level + 1.0) / 2.0;
}
