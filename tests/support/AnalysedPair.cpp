/*
 * Builds a pre and a post of one group, with a spectrum engine reading the post's settings and
 * analysis queue, and drives them block by block as the editor and its view would. The constructor
 * enters the analysis mode as the editor does. It copies the mode's analyzer options onto the
 * engine, publishes the switch and then takes the reset. runBlock plays a block and drains the
 * queue. curves rebuilds the display's curves under the engine's lock and reads their values back
 * by bin.
 */
#include "AnalysedPair.h"

#include "editor/AnalysisModeSwitch.h"
#include "editor/AnalysisModeTable.h"

#include <gtest/gtest.h>

AnalysedPair::AnalysedPair (int analysisMode, double rate, int fftOrder, int blockSize, int group)
    : pair (group, rate, blockSize), sampleRate (rate)
{
    pair.post.settings.speAnaOscilloParameter.fftOrder = fftOrder;
    pair.connect();
    pair.chainUnderTest = [] (juce::AudioBuffer<float>& block) { block.applyGain (0.5f); };

    engine = std::make_unique<SpectrumAnalyzerEngine> (pair.post.settings, pair.post.spectrumFifo);
    engine->viewVisible = true;
    engine->setSampleRate (rate);

    // store returns the mode that was in force; publish needs it to build the command word for the
    // switch from that mode to the new one.
    const auto oldMode = AnalysisModeSwitch::store (pair.post, analysisMode);
    const auto& analyzer = *AnalysisModeTable::find (analysisMode)->analyzer;
    engine->syncMode = analyzer.syncMode;
    engine->overlapRequest = analyzer.overlapRequest;
    engine->windowEnabled = analyzer.windowEnabled;
    EXPECT_TRUE (AnalysisModeSwitch::publish (pair.post, analysisMode, AnalysisModeTable::publishCommandWord (oldMode, analysisMode)));

    // The mode switch's reset, taken before the pre plays the mode's signal.
    engine->resetRequest = true;
    engine->processFifo();
    // Cleared so that runBlock reports only the frames that its own blocks complete.
    engine->newDataAvailable = false;
}

void AnalysedPair::changeRate (double rate)
{
    // Both instances take the new rate, with two channels and the pair's block size, before the
    // engine and the mode follow it.
    for (auto* p : { &pair.pre, &pair.post })
        ProcessorPair::setLayout (*p, 2, rate, pair.blockSize);

    sampleRate = rate;
    engine->setSampleRate (rate);
    AnalysisModeSwitch::followSampleRate (pair.post);
}

bool AnalysedPair::runBlock (const juce::AudioBuffer<float>& input)
{
    pair.runBlock (input);
    engine->processFifo();
    // exchange reads the flag and clears it in one step, so each completed frame is reported once.
    return engine->newDataAvailable.exchange (false);
}

int AnalysedPair::runUntilCompleted (int frames, int maxSamples)
{
    int completed = 0;

    // Counts in samples: with blocks of 512 and maxSamples 4096, at most 8 blocks run, fewer once
    // enough frames have completed.
    for (int done = 0; done < maxSamples && completed < frames; done += pair.blockSize)
        completed += runBlock (pair.silence()) ? 1 : 0;

    return completed;
}

AnalysedPair::Curves AnalysedPair::curves()
{
    const auto n = engine->getFftLength();
    // 720000 pixels over 720 units gives 1000 pixels per dB or degree, fine enough to read values
    // back.
    const Axis vertical (720000, 0, -360.0f, 360.0f, false);
    AxisSet axes { Axis (0, 2 * n, 0.0f, (float) (sampleRate / 2.0), false), vertical, vertical };
    const auto mode = pair.post.settings.analysisMode.get();
    const auto options = SpectrumCurveBuilder::Options::from (pair.post.settings.currentModeParameters(), mode, n, sampleRate,
                                                              engine->windowEnabled);

    {
        // Held while the builder reads the engine's first series.
        const std::lock_guard lock (engine->analysisLock);
        builder.rebuild (engine->series[0], axes, options);
    }

    Curves result;
    const std::pair<SpectrumCurveBuilder::Curve, std::map<int, float>*> read[] = {
        { SpectrumCurveBuilder::levelA, &result.levelA }, { SpectrumCurveBuilder::levelB, &result.levelB },
        { SpectrumCurveBuilder::difference, &result.difference },
        { SpectrumCurveBuilder::phaseDifference, &result.phaseDifference }
    };

    // Bin i lies on column 4i; both vertical axes read the same.
    for (const auto& [curve, values] : read)
        for (const auto& c : builder.curveColumns[curve].columns)
            (*values)[juce::roundToInt (c.x / 4.0f)] = vertical.pixelToValue (c.yMin);

    return result;
}
