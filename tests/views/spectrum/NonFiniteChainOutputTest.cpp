#include "support/AnalysedPair.h"
#include "views/AnalysisValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    // A pre and a post, a chain between them that is a gain of 0.5 and puts out one NaN
    // or one +Inf at 1.5 s. The display's curves are read just before the glitch, after
    // each block that may complete a frame holding it, and 3 s after it.
    constexpr int fftOrder = 10, n = 1 << fftOrder;
    constexpr int toneBin = n / 8;       // plays throughout
    constexpr int peakBin = n / 16;      // plays for the first second only, ending on a zero crossing
    constexpr float amplitude = 0.25f;
    const float halfGainDb = 20.0f * std::log10 (0.5f);

    struct Case
    {
        const char* name;
        int mode;
        int averageMode;
    };

    const Case cases[] = {
        { "EXP AVG", analysisModeSpectrum, averageModeExponential },
        { "AVG", analysisModeSpectrum, averageModeArithmetic },
        { "MAX", analysisModeSpectrum, averageModeMaximum },
        { "Frequency Response", analysisModeFrequencyResponse, averageModeExponential },
    };

    struct Glitch
    {
        const char* name;
        float value;
    };

    const Glitch glitches[] = { { "NaN", std::numeric_limits<float>::quiet_NaN() },
                                { "+Inf", std::numeric_limits<float>::infinity() } };


    /** The level of a sine of an amplitude on an exact bin, Hann window on, no slope. */
    float sineLevel (float a, double rate)
    {
        return (float) (10.0 * std::log10 ((double) a * a * (n - 1.0) * (n - 1.0) / (3.0 * n * rate)));
    }

    struct GlitchedTrack
    {
        GlitchedTrack (const Case& c, const Glitch& glitch, double rate, int blockSize)
            : analysed (c.mode, rate, fftOrder, blockSize), spectrum (c.mode == analysisModeSpectrum),
              glitchAt ((juce::int64) (1.5 * rate))
        {
            auto& display = analysed.pair.post.settings.speAnaOscilloParameter.modes[c.mode];
            display.spaAvgMode = c.averageMode;
            display.spaSlope = 0.0f;
            display.showDiff = true;

            analysed.pair.chainUnderTest = [this, value = glitch.value] (juce::AudioBuffer<float>& block)
            {
                block.applyGain (0.5f);
                const auto at = glitchAt - chainPosition;

                if (at >= 0 && at < block.getNumSamples())
                    block.setSample (0, (int) at, value);

                chainPosition += block.getNumSamples();
            };
        }

        void playUntil (double seconds)
        {
            while ((double) position < seconds * analysed.sampleRate)
                playBlock();
        }

        void playBlock()
        {
            auto input = analysed.pair.silence();

            if (spectrum)
                for (int i = 0; i < input.getNumSamples(); ++i)
                    for (int ch = 0; ch < input.getNumChannels(); ++ch)
                        input.setSample (ch, i, tone (position + i));

            analysed.runBlock (input);
            position += input.getNumSamples();
        }

        float tone (juce::int64 sample) const
        {
            const auto phase = [sample] (int bin) { return 2.0 * juce::MathConstants<double>::pi * (double) ((sample * bin) % n) / n; };
            const auto second = (double) sample < analysed.sampleRate;
            return amplitude * (float) (std::sin (phase (toneBin)) + (second ? std::sin (phase (peakBin)) : 0.0));
        }

        /** The curves hold what the chain did before and after the glitch: the processed
            tone at its level and the difference at -6.02 dB, MAX the peak of the first
            second; in the Frequency Response mode Gain at -6.02 dB and Phase at 0. */
        bool expectAsAnalysed (const char* when, bool maximum)
        {
            SCOPED_TRACE (when);
            const auto drawn = analysed.curves();
            const auto failuresBefore = testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
            const auto expectAt = [] (const std::map<int, float>& curve, int bin, float expected, const char* name)
            {
                if (curve.count (bin) == 0)
                    ADD_FAILURE() << name << " not drawn at bin " << bin;
                else
                    EXPECT_NEAR (curve.at (bin), expected, 0.05) << name << " at bin " << bin;
            };

            if (spectrum)
            {
                const auto rate = analysed.sampleRate;
                expectAt (drawn.levelA, toneBin, sineLevel (amplitude * 0.5f, rate), "processed");
                expectAt (drawn.levelB, toneBin, sineLevel (amplitude, rate), "bypassed");
                expectAt (drawn.difference, toneBin, halfGainDb, "Diff");

                if (maximum)
                {
                    expectAt (drawn.levelA, peakBin, sineLevel (amplitude * 0.5f, rate), "processed peak");
                    expectAt (drawn.levelB, peakBin, sineLevel (amplitude, rate), "bypassed peak");
                }
            }
            else
            {
                for (const auto f : { 100.0, 1000.0, analysed.sampleRate / 8.0, analysed.sampleRate * 0.45 })
                {
                    const auto bin = juce::jlimit (1, n / 2 - 1, juce::roundToInt (f * n / analysed.sampleRate));
                    expectAt (drawn.difference, bin, halfGainDb, "Gain");
                    expectAt (drawn.phaseDifference, bin, 0.0f, "Phase");
                }
            }

            return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() == failuresBefore;
        }

        AnalysedPair analysed;
        const bool spectrum;
        const juce::int64 glitchAt;
        juce::int64 position = 0, chainPosition = 0;
    };

    /** Every case with both glitches at a rate, the host's blocks of a size. */
    void expectCurvesOutliveTheGlitches (double rate, int blockSize)
    {
        for (const auto& glitch : glitches)
        {
            for (const auto& c : cases)
            {
                SCOPED_TRACE (testing::Message() << c.name << ", " << glitch.name << " at " << rate << " Hz");
                GlitchedTrack track (c, glitch, rate, blockSize);
                const auto maximum = c.averageMode == averageModeMaximum && c.mode == analysisModeSpectrum;

                track.playUntil ((double) (track.glitchAt - blockSize) / rate);

                if (! track.expectAsAnalysed ("before the glitch", maximum))
                    continue;

                // Every frame that holds the glitch completes within a frame and a block of it.
                while (track.position < track.glitchAt + 2 * n + 2 * blockSize)
                {
                    track.playBlock();

                    if (track.position > track.glitchAt && ! track.expectAsAnalysed ("right after the glitch", maximum))
                        break;
                }

                track.playUntil ((double) track.glitchAt / rate + 3.0);
                track.expectAsAnalysed ("3 s after the glitch", maximum);
            }
        }
    }
}

TEST (NonFiniteChainOutput, CurvesOutliveOneNaNOrInfinityAt8Kilohertz)
{
    expectCurvesOutliveTheGlitches (8000.0, 512);
}

TEST (NonFiniteChainOutput, CurvesOutliveOneNaNOrInfinityAt48Kilohertz)
{
    expectCurvesOutliveTheGlitches (48000.0, 512);
}

TEST (NonFiniteChainOutput, CurvesOutliveOneNaNOrInfinityAt768Kilohertz)
{
    expectCurvesOutliveTheGlitches (768000.0, 4096);
}
