#pragma once

#include "ProcessorPair.h"

#include "views/spectrum/SpectrumAnalyzerEngine.h"
#include "views/spectrum/SpectrumCurveBuilder.h"

#include <map>
#include <memory>

/** A pre and a post of one group with a chain between them (a gain of 0.5 until the
    test sets another), and a spectrum engine on the post's analysis queue and settings,
    drained after every block as the view's worker drains it. The analysis mode is
    entered as the editor enters it, and a change of rate is followed as the editor's
    timer follows it. */
class AnalysedPair
{
public:
    AnalysedPair (int analysisMode, double rate, int fftOrder, int blockSize = 512, int group = 4);

    void changeRate (double rate);

    /** Plays one block of the track and drains the queue; whether a frame completed. */
    bool runBlock (const juce::AudioBuffer<float>& input);

    /** Runs silent blocks until as many of them completed a frame, at most for the
        samples given; returns how many did. */
    int runUntilCompleted (int frames, int maxSamples);

    /** The curves of the first series as the display builds them, by bin, on axes fine
        enough to read their values back: each bin a column of its own, 1000 pixels per
        dB or degree on both vertical axes. A curve the builder does not draw is empty. */
    struct Curves
    {
        std::map<int, float> levelA, levelB, difference, phaseDifference;
    };

    Curves curves();

    ProcessorPair pair;
    double sampleRate;
    std::unique_ptr<SpectrumAnalyzerEngine> engine;
    SpectrumCurveBuilder builder;
};
