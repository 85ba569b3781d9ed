#include "views/spectrum/SpectrumCurveBuilder.h"
#include "views/spectrum/SpectrumLevels.h"
#include "engine/settings/ParameterValues.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // One series over hand-made results: powers per bin and spectra of 1 + 0j.
    struct Results
    {
        explicit Results (int fftLength)
            : powerA ((size_t) fftLength / 2, 0.0f), powerB ((size_t) fftLength / 2, 0.0f),
              spectrumA ((size_t) fftLength * 2, 0.0f), spectrumB ((size_t) fftLength * 2, 0.0f)
        {
            for (size_t i = 0; i < spectrumA.size(); i += 2)
                spectrumA[i] = spectrumB[i] = 1.0f;

            series.powerA = powerA.data();
            series.powerB = powerB.data();
            series.spectrumA = spectrumA.data();
            series.spectrumB = spectrumB.data();
            series.hasCompletedFrame = true;
        }

        std::vector<float> powerA, powerB, spectrumA, spectrumB;
        FreqResponseSeries series;
    };

    // The view's layout at zoom 1: 719 x 325 logical pixels.
    AxisSet viewAxes (float renderScale, float levelStart = -120.0f, float levelEnd = 0.0f)
    {
        AxisSet axes { Axis (50, 669, 20.0f, 20000.0f, true), Axis (305, 20, levelStart, levelEnd, false),
                       Axis (305, 20, -20.0f, 20.0f, false) };
        axes.renderScale = renderScale;
        return axes;
    }

    // The power a bin needs to show at a level in the spectrum mode without slope.
    float powerFor (float level, int bin, int fftLength, double rate)
    {
        return (float) (std::pow (10.0, level / 10.0) * fftLength * rate / (bin == 0 ? 1.0 : 2.0));
    }

    const CurveColumn* columnAt (const CurveColumnList& list, float x)
    {
        for (const auto& c : list.columns)
            if (c.x == x)
                return &c;

        return nullptr;
    }
}

TEST (SpectrumCurveBuilder, SlopeTiltsTheLevelAboutOneKilohertz)
{
    // 51200 Hz / 1024 puts 500 Hz on bin 10, 1 kHz on 20, 2 kHz on 40 and 3 kHz on 60;
    // a flat level of -60 dB shows 4.5 dB lower, unchanged and 4.5 dB higher there, and
    // 4.5 x log2 (3) = 7.13 dB higher at 3 kHz: 4.5 dB per octave, not 9 dB for 2 kHz more.
    constexpr int n = 1024;
    constexpr double rate = 51200.0;
    SpectrumCurveBuilder::Options o;
    o.analysisMode = analysisModeSpectrum;
    o.fftLength = n;
    o.sampleRate = rate;
    o.slope = 4.5f;

    const std::pair<int, float> cases[] = { { 10, -64.5f }, { 20, -60.0f }, { 40, -55.5f }, { 60, -52.8677f } };

    for (const auto& [bin, expected] : cases)
    {
        EXPECT_NEAR (SpectrumCurveBuilder::levelOf (powerFor (-60.0f, bin, n, rate), bin, (float) bin * 50.0f, o), expected, 1.0e-3);

        // Outside the spectrum mode no slope applies.
        auto unsloped = o;
        unsloped.analysisMode = analysisModeFrequencyResponse;
        EXPECT_NEAR (SpectrumCurveBuilder::levelOf (powerFor (-60.0f, bin, n, rate), bin, (float) bin * 50.0f, unsloped), -60.0f, 1.0e-3);
    }
}

TEST (SpectrumCurveBuilder, ColumnsSitAtTheAnalyticPixelsAndStayFewPerPixel)
{
    // fftOrder 15 at 48 kHz: 16384 bins, most of them crowded into the top decade.
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        constexpr int n = 32768;
        constexpr double rate = 48000.0;
        Results results (n);

        for (int i = 0; i < n / 2; ++i)
            results.powerA[(size_t) i] = results.powerB[(size_t) i] = powerFor (-40.0f - 20.0f * (float) (i % 3), i, n, rate);

        SpectrumCurveBuilder builder;
        SpectrumCurveBuilder::Options o;
        o.analysisMode = analysisModeFrequencyResponse;
        o.fftLength = n;
        o.sampleRate = rate;
        const auto axes = viewAxes (scale);
        builder.rebuild (results.series, axes, o);

        // Every column holds the extremes of the bins merged into it: -40 and -80 dB.
        const auto& columns = builder.curveColumns[SpectrumCurveBuilder::levelA].columns;
        const auto top = (float) (int) (axes.y1.valueToPixel (-40.0f) * scale);
        const auto bottom = (float) (int) (axes.y1.valueToPixel (-80.0f) * scale);
        const auto plotWidth = (float) (axes.x.pixelEnd - axes.x.pixelStart) * scale;
        int crowded = 0;

        for (const auto& c : columns)
            if (c.x > (float) axes.x.pixelStart * scale + plotWidth * 0.5f)
                crowded += (c.yMin == top && c.yMax == bottom) ? 1 : 0;

        EXPECT_GT (crowded, (int) (plotWidth * 0.4f));

        // At most two vertices per physical pixel column of the plot, for every curve.
        o.showPhaseDiff = o.showAPhase = true;
        builder.rebuild (results.series, axes, o);
        const auto plotLeft = (float) axes.x.pixelStart * scale, plotRight = (float) axes.x.pixelEnd * scale;

        for (const auto* path : { &results.series.levelPathA, &results.series.levelPathB, &results.series.diffPath,
                                  &results.series.phasePathA, &results.series.phaseDiffPath })
        {
            int vertices = 0;

            for (juce::Path::Iterator it (*path); it.next();)
                if (it.elementType != juce::Path::Iterator::closePath && it.x1 >= plotLeft && it.x1 <= plotRight)
                    ++vertices;

            EXPECT_GT (vertices, (int) plotWidth / 2);
            EXPECT_LE (vertices, 2 * (int) plotWidth);
        }

        EXPECT_LE (results.series.levelPathA.getBounds().getHeight(), 10000.0f);
    }
}

TEST (SpectrumCurveBuilder, PeakMarkersAreTheHighestTurningPoints)
{
    // Peaks at bins 100 (-30 dB), 200 (-10 dB), 300 (-20 dB) and 400 (-40 dB) on a
    // -90 dB floor; a two-bin plateau at 500 is no peak.
    constexpr int n = 2048;
    constexpr double rate = 48000.0;
    const auto binWidth = (float) (rate / n);

    struct Case { int markers; std::vector<int> bins; };
    const Case cases[] = { { 5, { 200, 300, 100, 400 } }, { 2, { 200, 300 } }, { 0, {} }, { -3, {} }, { 1000000, { 200, 300, 100, 400 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.markers);
        Results results (n);

        for (int i = 0; i < n / 2; ++i)
            results.powerA[(size_t) i] = powerFor (-90.0f, i, n, rate);

        for (const auto& [bin, level] : { std::pair { 100, -30.0f }, { 200, -10.0f }, { 300, -20.0f }, { 400, -40.0f }, { 500, -5.0f }, { 501, -5.0f } })
            results.powerA[(size_t) bin] = powerFor (level, bin, n, rate);

        SpectrumCurveBuilder builder;
        SpectrumCurveBuilder::Options o;
        o.analysisMode = analysisModeFrequencyResponse;
        o.fftLength = n;
        o.sampleRate = rate;
        o.showPeak = true;
        o.showDiff = false;
        o.numMarkers = c.markers;
        builder.rebuild (results.series, viewAxes (1.0f), o);

        const auto& peaks = results.series.peaks[0];
        ASSERT_EQ (peaks.size(), c.bins.size());

        for (size_t k = 0; k < peaks.size(); ++k)
        {
            EXPECT_FLOAT_EQ (peaks[k].frequency, (float) c.bins[k] * binWidth);
            EXPECT_NEAR (peaks[k].level, SpectrumLevels::rawLevel (results.powerA[(size_t) c.bins[k]] * 2.0f / (float) (n * rate)), 0.01);
        }

        // A flat curve has none.
        EXPECT_TRUE (results.series.peaks[1].empty());
    }
}
