/*
 * Builds a spectrum engine over its own settings and queue, and drives it on the calling thread.
 * The constructor writes the options into the settings before the engine exists. After that,
 * reset, feed and feedAndRecordCompletions push frames and run processFifo, and power and bin read
 * the results under the engine's analysis lock.
 */
#include "SpectrumEngineRig.h"

SpectrumEngineRig::SpectrumEngineRig (const Options& setup)
{
    settings.analysisMode = setup.analysisMode;
    settings.speAnaOscilloParameter.fftOrder = setup.fftOrder;
    settings.speAnaOscilloParameter.chmode = setup.target;
    settings.hammersteinParameter.maxHarmonics = setup.maxHarmonics;
    settings.hammersteinParameter.showAsHHFR = setup.showAsHHFR;

    // The mode is clamped to 0..4 only to choose whose averaging settings are written, so a mode
    // of 7 sets mode 4's averaging, while analysisMode keeps 7.
    auto& mode = *settings.speAnaOscilloParameter.modeParameters[juce::jlimit (0, 4, setup.analysisMode)];
    mode.spaAvgMode = setup.averageMode;
    mode.spaAvgDeclRate = setup.decayRate;

    // The settings must be complete here, because the engine is built from them.
    engine = std::make_unique<SpectrumAnalyzerEngine> (settings, fifo);
    engine->setSampleRate (setup.sampleRate);
    engine->syncMode = setup.syncMode;
    engine->overlapRequest = setup.overlap;
    engine->windowEnabled = setup.window;
    engine->viewVisible = true;
    reset();
}

void SpectrumEngineRig::reset()
{
    engine->resetRequest = true;
    engine->processFifo();
    // The reset pass may raise the completion flag, so it is cleared here and the first completion
    // seen comes from fed frames.
    engine->newDataAvailable = false;
}

void SpectrumEngineRig::feed (const AnalysisFrames& frames)
{
    frames.feed (fifo, [this] { engine->processFifo(); });
}

std::vector<int> SpectrumEngineRig::feedAndRecordCompletions (const AnalysisFrames& frames, std::vector<float>* fillRatios)
{
    std::vector<int> completions;

    for (int i = 0; i < frames.size(); ++i)
    {
        fifo.write (frames.pointersAt (i).data(), spectrumFrameChannels, 1, false);
        engine->processFifo();

        // exchange reads and clears the flag in one step, so each completion is counted once,
        // against the frame index that finished it.
        if (engine->newDataAvailable.exchange (false))
            completions.push_back (i);

        if (fillRatios != nullptr)
            fillRatios->push_back (engine->fillRatio.get());
    }

    return completions;
}

float SpectrumEngineRig::power (int region, int binIndex)
{
    const std::lock_guard lock (engine->analysisLock);
    return engine->series[region].powerA[binIndex];   // series k's first power is region k
}

std::complex<float> SpectrumEngineRig::bin (int seriesIndex, bool second, int binIndex)
{
    const std::lock_guard lock (engine->analysisLock);
    const auto& s = engine->series[seriesIndex];
    const auto* data = second ? s.spectrumB : s.spectrumA;
    // Spectra are interleaved: bin k's real part is at 2k and its imaginary part at 2k+1, so bin 3
    // reads elements 6 and 7.
    return { data[2 * binIndex], data[2 * binIndex + 1] };
}
