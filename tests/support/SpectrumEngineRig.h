#pragma once

#include "AnalysisFrames.h"

#include "views/spectrum/SpectrumAnalyzerEngine.h"

#include <memory>

/** A spectrum engine on its own queue and settings, driven on the test's thread as
    the view's worker would drive it. */
struct SpectrumEngineRig
{
    struct Options
    {
        int analysisMode = analysisModeSpectrum;
        int fftOrder = 10;
        int overlap = 1;
        int syncMode = 0;
        bool window = false;
        double sampleRate = 44100.0;
        int target = 1;                 // chmode
        int averageMode = 1;
        float decayRate = -30.0f;       // dB per second
        int maxHarmonics = 4;
        bool showAsHHFR = true;
    };

    explicit SpectrumEngineRig (const Options&);

    /** Raises a reset and lets one pass with an empty queue carry it out. */
    void reset();

    /** Queues and drains the frames. */
    void feed (const AnalysisFrames&);

    /** Feeds one frame at a time; the indexes of the frames on which a frame completed. */
    std::vector<int> feedAndRecordCompletions (const AnalysisFrames&, std::vector<float>* fillRatios = nullptr);

    /** Under the analysis lock: averaged power of a region at a bin. */
    float power (int region, int bin);

    /** Under the analysis lock: the complex bin of series k's first or second signal. */
    std::complex<float> bin (int seriesIndex, bool second, int binIndex);

    SandwichParameterForSerialization settings;
    AudioFifoBuffer fifo { spectrumFrameChannels };
    std::unique_ptr<SpectrumAnalyzerEngine> engine;
};
