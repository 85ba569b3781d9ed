#include "views/spectrum/RefPatternMatcher.h"

#include "engine/generators/ExponentialChirpGenerator.h"

#include "support/GeneratedSweep.h"
#include "support/ProcessorPair.h"
#include "views/AnalysisValues.h"
#include "views/spectrum/SpectrumAnalyzerEngine.h"

#include <gtest/gtest.h>

TEST (RefPatternMatcher, ReportsTheSampleThatCompletesTheRamp)
{
    struct Case { const char* name; std::vector<float> samples; std::vector<int> matches; };

    const Case cases[] = {
        { "the ramp alone",              { 0.01f, 0.02f, 0.03f, 0.04f, 0.05f }, { 4 } },
        { "after other samples",         { 0.3f, -0.2f, 0.0f, 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.0f }, { 7 } },
        { "twice, ring wrapped",         { 0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.5f, 0.5f,
                                           0.01f, 0.02f, 0.03f, 0.04f, 0.05f }, { 4, 11 } },
        { "within the tolerance",        { 0.01002f, 0.02f, 0.02998f, 0.04f, 0.05002f }, { 4 } },
        { "just beyond the tolerance",   { 0.01004f, 0.02f, 0.02996f, 0.04f, 0.05003f }, {} },
        { "descending ramp",             { 0.05f, 0.04f, 0.03f, 0.02f, 0.01f }, {} },
        { "ramp of four",                { 0.0f, 0.02f, 0.03f, 0.04f, 0.05f }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RefPatternMatcher matcher;
        std::vector<int> found;

        for (size_t i = 0; i < c.samples.size(); ++i)
            if (matcher.matches (c.samples[i]))
                found.push_back ((int) i);

        EXPECT_EQ (found, c.matches);
    }
}

TEST (RefPatternMatcher, FindsEachSweepPeriodOnceOnItsFifthSample)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const auto periods = GeneratedSweep::render (rate, 2);
        RefPatternMatcher matcher;
        std::vector<int> found;

        for (size_t i = 0; i < periods.size(); ++i)
            if (matcher.matches (periods[i]))
                found.push_back ((int) i);

        EXPECT_EQ (found, (std::vector<int> { 4, ExponentialChirpGenerator::periodLength + 4 }));
    }
}

// The post instance queues its analysis frames at the bypassed gain of their time; the
// gain may change (a level-matching step, a turned knob) before the spectrum engine reads
// them. The sweep's pattern and the response's pulse are still recognised at their own
// levels, even when the gain silenced the bypassed signal as it was queued.
TEST (RefPatternMatcher, AGainStepWhileThePatternWaitsInTheQueueStillStartsTheMeasurement)
{
    struct Case { int mode; float gainWhenQueued, gainWhenRead; };
    const Case cases[] = {
        { analysisModeHammerstein,       1.0f, 0.5f },
        { analysisModeHammerstein,       0.5f, 1.0f },
        { analysisModeHammerstein,       0.0f, 1.0f },
        { analysisModeFrequencyResponse, 1.0f, 0.5f },
        { analysisModeFrequencyResponse, 0.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mode) + ": gain " + juce::String (c.gainWhenQueued) + " then " + juce::String (c.gainWhenRead));
        ProcessorPair pair (1, 48000.0, 512);
        pair.connect();
        pair.runBlock (pair.silence());   // the connection's flush drops the block in flight
        pair.post.settings.analysisMode = c.mode;   // after connecting: the pre passes its input
        pair.post.settings.speAnaOscilloParameter.fftOrder = 15;   // one response frame outlasts the blocks

        SpectrumAnalyzerEngine engine (pair.post.settings, pair.post.spectrumFifo);
        engine.setSampleRate (48000.0);
        engine.syncMode = c.mode == analysisModeHammerstein ? syncModeReferencePattern : syncModePositiveSample;
        engine.overlapRequest = 1;
        engine.viewVisible = true;
        engine.resetRequest = true;
        engine.processFifo();   // drains the connection's silent blocks and resets

        // The sweep's ramp, or one pulse, then silence past the sweep's pre-roll.
        pair.post.settings.bypassGain = c.gainWhenQueued;
        const std::vector<float> start = c.mode == analysisModeHammerstein ? std::vector<float> { 0.01f, 0.02f, 0.03f, 0.04f, 0.05f }
                                                                            : std::vector<float> { 0.01f };

        for (int block = 0; block < 12; ++block)
        {
            auto input = pair.silence();

            for (size_t i = 0; block == 0 && i < start.size(); ++i)
                for (int ch = 0; ch < 2; ++ch)
                    input.setSample (ch, 100 + (int) i, start[i]);

            pair.runBlock (input);
        }

        ASSERT_EQ (pair.post.spectrumFifo.getNumReady(), 12 * 512);
        pair.post.settings.bypassGain = c.gainWhenRead;
        engine.processFifo();

        // Armed and counting: the frame began on the pattern (4995 samples before its start)
        // or on the pulse.
        const auto position = c.mode == analysisModeHammerstein ? 12 * 512 - 104 - SpectrumAnalyzerEngine::patternPreRoll
                                                                 : 12 * 512 - 100;
        const auto frameLength = c.mode == analysisModeHammerstein ? HammersteinIdentifier::sweepLength : engine.getFftLength();
        EXPECT_FLOAT_EQ (engine.fillRatio.get(), (float) position / (float) frameLength);
    }
}
