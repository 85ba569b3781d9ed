#include "editor/AnalysisModeSwitch.h"
#include "editor/AnalysisModeTable.h"
#include "support/ProcessorPair.h"
#include "views/spectrum/SpectrumAnalyzerEngine.h"
#include "views/spectrum/SpectrumCurveBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace
{
    constexpr int blockSize = 512;
    const double halfGainDb = 20.0 * std::log10 (0.5);

    /** A pre and a post of one group in the Frequency Response mode, a gain of 0.5 between
        them, and a spectrum engine on the post's analysis queue and settings, drained after
        every block as the view's worker drains it. The mode is entered as the editor
        enters it, and a change of rate is followed as the editor's timer follows it. */
    class ResponsePair
    {
    public:
        ResponsePair (double rate, int fftOrder)
            : pair (4, rate, blockSize), sampleRate (rate)
        {
            pair.post.settings.speAnaOscilloParameter.fftOrder = fftOrder;
            pair.connect();
            pair.chainUnderTest = [] (juce::AudioBuffer<float>& block) { block.applyGain (0.5f); };

            engine = std::make_unique<SpectrumAnalyzerEngine> (pair.post.settings, pair.post.spectrumFifo);
            engine->viewVisible = true;
            engine->setSampleRate (rate);

            const auto oldMode = AnalysisModeSwitch::store (pair.post, analysisModeFrequencyResponse);
            const auto& analyzer = *AnalysisModeTable::find (analysisModeFrequencyResponse)->analyzer;
            engine->syncMode = analyzer.syncMode;
            engine->overlapRequest = analyzer.overlapRequest;
            engine->windowEnabled = analyzer.windowEnabled;
            EXPECT_TRUE (AnalysisModeSwitch::publish (pair.post, analysisModeFrequencyResponse,
                                                      AnalysisModeTable::publishCommandWord (oldMode, analysisModeFrequencyResponse)));

            // The mode switch's reset, taken before the pre plays the mode's signal.
            engine->resetRequest = true;
            engine->processFifo();
            engine->newDataAvailable = false;
        }

        void changeRate (double rate)
        {
            for (auto* p : { &pair.pre, &pair.post })
                ProcessorPair::setLayout (*p, 2, rate, blockSize);

            sampleRate = rate;
            engine->setSampleRate (rate);
            AnalysisModeSwitch::followSampleRate (pair.post);
        }

        /** Runs blocks until as many of them completed a frame, at most for the samples given;
            returns how many did. */
        int runUntilCompleted (int frames, int maxSamples)
        {
            int completed = 0;

            for (int done = 0; done < maxSamples && completed < frames; done += blockSize)
            {
                pair.runBlock (pair.silence());
                engine->processFifo();
                completed += engine->newDataAvailable.exchange (false) ? 1 : 0;
            }

            return completed;
        }

        /** The Gain and Phase curves as the display builds them, on axes fine enough to read
            their values back: each bin a column of its own, 10000 pixels per dB and 1000 per
            degree. Empty when the builder draws no curve. */
        struct Curves
        {
            std::map<int, float> gain, phase;   // by bin
        };

        Curves curves()
        {
            const auto n = engine->getFftLength();
            AxisSet axes { Axis (0, 2 * n, 0.0f, (float) (sampleRate / 2.0), false),
                           Axis (400000, 0, -20.0f, 20.0f, false), Axis (360000, 0, -180.0f, 180.0f, false) };
            const auto& display = *pair.post.settings.speAnaOscilloParameter.modeParameters[analysisModeFrequencyResponse];
            const auto options = SpectrumCurveBuilder::Options::from (display, analysisModeFrequencyResponse, n, sampleRate,
                                                                      engine->windowEnabled);
            EXPECT_TRUE (options.diffOnLeftAxis);
            EXPECT_FALSE (options.phaseOnLeftAxis);

            {
                const std::lock_guard lock (engine->analysisLock);
                builder.rebuild (engine->series[0], axes, options);
            }

            Curves result;

            for (const auto& c : builder.curveColumns[SpectrumCurveBuilder::difference].columns)
                result.gain[juce::roundToInt (c.x / 4.0f)] = axes.y1.pixelToValue (c.yMin);

            for (const auto& c : builder.curveColumns[SpectrumCurveBuilder::phaseDifference].columns)
                result.phase[juce::roundToInt (c.x / 4.0f)] = axes.y2.pixelToValue (c.yMin);

            return result;
        }

        /** Bins of a few frequencies between the first bin and the Nyquist frequency. */
        std::set<int> someBins() const
        {
            const auto n = engine->getFftLength();
            std::set<int> bins;

            for (const auto f : { 100.0, 1000.0, sampleRate / 8.0, sampleRate * 0.45 })
                bins.insert (juce::jlimit (1, n / 2 - 1, juce::roundToInt (f * n / sampleRate)));

            return bins;
        }

        /** A gain of 0.5: -6.02 dB and 0 degrees wherever the curves are read. */
        void expectHalfGain()
        {
            const auto drawn = curves();

            for (const auto bin : someBins())
            {
                SCOPED_TRACE (testing::Message() << "bin " << bin);
                ASSERT_TRUE (drawn.gain.count (bin) == 1 && drawn.phase.count (bin) == 1) << "no curve";
                EXPECT_NEAR (drawn.gain.at (bin), halfGainDb, 0.01);
                EXPECT_NEAR (drawn.phase.at (bin), 0.0, 0.01);
            }
        }

        ProcessorPair pair;
        double sampleRate;
        std::unique_ptr<SpectrumAnalyzerEngine> engine;
        SpectrumCurveBuilder builder;
    };

    const double rates[] = { 8000.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 768000.0 };
}

TEST (FrequencyResponseRates, HalfGainIsDrawnFromTheFirstFrameAtEveryRateAndFftSize)
{
    for (const auto rate : rates)
    {
        for (int order = SpeAnaOscilloParameter::minFftOrder; order <= SpeAnaOscilloParameter::maxFftOrder; ++order)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, FFT size " << (1 << order));
            ResponsePair response (rate, order);
            const auto n = 1 << order;

            // Before a frame completes there is nothing to draw.
            const auto before = response.curves();
            EXPECT_TRUE (before.gain.empty() && before.phase.empty());

            // A pulse per frame: the first frame completes within two frames and a block.
            ASSERT_EQ (response.runUntilCompleted (1, 2 * n + blockSize), 1);
            response.expectHalfGain();

            ASSERT_EQ (response.runUntilCompleted (3, 3 * std::max (n, blockSize) + blockSize), 3);
            response.expectHalfGain();
        }
    }
}

TEST (FrequencyResponseRates, HalfGainIsDrawnAfterTheHostChangesItsRate)
{
    const std::pair<double, double> changes[] = {
        { 96000.0, 48000.0 }, { 48000.0, 96000.0 }, { 44100.0, 8000.0 }, { 8000.0, 768000.0 },
        { 768000.0, 32000.0 }, { 32000.0, 192000.0 }, { 192000.0, 44100.0 },
    };

    for (const auto& [from, to] : changes)
    {
        for (const auto order : { 8, 10, 13 })
        {
            SCOPED_TRACE (testing::Message() << from << " Hz to " << to << " Hz, FFT size " << (1 << order));
            ResponsePair response (from, order);
            const auto n = 1 << order;
            ASSERT_EQ (response.runUntilCompleted (2, 3 * std::max (n, blockSize) + blockSize), 2);

            response.changeRate (to);

            // Frames go on completing, one per pulse, at the new rate.
            ASSERT_EQ (response.runUntilCompleted (3, 4 * std::max (n, blockSize) + 2 * blockSize), 3);
            response.expectHalfGain();
        }
    }
}
