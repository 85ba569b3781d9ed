#include "support/GeneratedSweep.h"
#include "support/SpectrumEngineRig.h"
#include "support/TestSignals.h"
#include "views/AnalysisValues.h"
#include "views/spectrum/HammersteinIdentifier.h"
#include "views/spectrum/SpectrumLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>

namespace
{
    using Chain = std::function<std::vector<float> (const std::vector<float>&)>;

    // One sweep period, as the generator plays it, played through the chain into a mode-4 engine; the display
    // regions then hold |HHFR(k)|^2 or |G(k)|^2 for bins at bin x fs / 4096.
    struct Identification
    {
        Identification (double rate, int maxHarmonics, bool showAsHHFR, const Chain& chain)
            : sampleRate (rate),
              rig (SpectrumEngineRig::Options { .analysisMode = analysisModeHammerstein, .syncMode = syncModeReferencePattern,
                                                .sampleRate = rate, .maxHarmonics = maxHarmonics, .showAsHHFR = showAsHHFR })
        {
            const auto sweep = GeneratedSweep::render (rate);
            rig.feed (AnalysisFrames::dualMono (chain (sweep), sweep));
            EXPECT_TRUE (rig.engine->newDataAvailable.exchange (false)) << "the sweep completed no frame";
        }

        float levelAt (int harmonic, int bin) { return SpectrumLevels::rawLevel (rig.power (harmonic - 1, bin)); }

        int binOf (double frequency) const { return (int) std::lround (frequency * HammersteinIdentifier::harmonicLength / sampleRate); }

        // The largest deviation of harmonic's level from expected(frequency) over a band.
        double worstDeviation (int harmonic, double from, double to, const std::function<double (double)>& expected)
        {
            double worst = 0.0;

            for (int b = binOf (from); b <= binOf (to); ++b)
            {
                const auto f = b * sampleRate / HammersteinIdentifier::harmonicLength;
                worst = std::max (worst, std::abs (levelAt (harmonic, b) - expected (f)));
            }

            return worst;
        }

        float loudest (int harmonic, double from, double to)
        {
            auto level = SpectrumLevels::floorDb;

            for (int b = binOf (from); b <= binOf (to); ++b)
                level = std::max (level, levelAt (harmonic, b));

            return level;
        }

        double sampleRate;
        SpectrumEngineRig rig;
    };

    std::vector<float> map (const std::vector<float>& x, const std::function<float (float)>& f)
    {
        std::vector<float> y (x.size());
        std::transform (x.begin(), x.end(), y.begin(), f);
        return y;
    }

    // A second-order filter of the reference model.
    std::vector<float> filter (const std::vector<float>& x, int row)
    {
        const auto& c = HammersteinIdentifier::referenceModel[row];
        const double b[] = { c[0], c[1], c[2] }, a[] = { c[3], c[4], c[5] };
        return TestSignals::biquad (x, b, a);
    }

    double referenceLevel (int row, double frequency, double rate)
    {
        const auto& c = HammersteinIdentifier::referenceModel[row];
        const auto z1 = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * frequency / rate);
        const auto h = ((double) c[0] + (double) c[1] * z1 + (double) c[2] * z1 * z1)
                       / ((double) c[3] + (double) c[4] * z1 + (double) c[5] * z1 * z1);
        return 20.0 * std::log10 (std::abs (h));
    }

    const double rates[] = { 44100.0, 48000.0 };
}

TEST (HammersteinIdentification, PureGainShowsInTheFirstHarmonicOnly)
{
    // Through the sweep as the generator plays it. Between 100 and 170 Hz the 4096-sample
    // harmonic windows cut the ringing of the sweep's 10 Hz band edge, which leaves the
    // higher harmonics there at up to -46.5 dB; from 170 Hz up they stay below -58 dB.
    // Above 5 kHz nothing but arithmetic remains: a sweep phase (up to 5 x 10^4 rad)
    // rounded to single precision anywhere on the way shows as a floor near -54 dB.
    struct Case { double rate; int maxHarmonics; };
    const Case cases[] = { { 44100.0, 4 }, { 44100.0, 8 }, { 48000.0, 4 }, { 48000.0, 8 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.maxHarmonics << " harmonics");
        Identification id (c.rate, c.maxHarmonics, true, [] (const auto& x) { return map (x, [] (float s) { return 0.5f * s; }); });

        EXPECT_LT (id.worstDeviation (1, 100.0, 16000.0, [] (double) { return 20.0 * std::log10 (0.5); }), 0.05);
        EXPECT_LT (id.worstDeviation (1, 200.0, 16000.0, [] (double) { return 20.0 * std::log10 (0.5); }), 0.01);

        for (int m = 2; m <= c.maxHarmonics; ++m)
        {
            EXPECT_LT (id.loudest (m, 170.0, 16000.0), -58.0f) << "harmonic " << m;
            EXPECT_LT (id.loudest (m, 5000.0, 20000.0), -85.0f) << "harmonic " << m;
        }
    }
}

TEST (HammersteinIdentification, CubicTermSeparatesIntoItsBranch)
{
    // y = x + 0.2 x^3: sin^3 = (3 sin - sin 3)/4, so HHFR(1) = 1.15 and HHFR(3) = -0.05;
    // the matrix gives G(1) = HHFR(1) + 3 HHFR(3) = 1 (0 dB) and G(3) = -4 HHFR(3) = 0.2.
    for (const auto rate : rates)
    {
        SCOPED_TRACE (rate);
        Identification id (rate, 4, false, [] (const auto& x) { return map (x, [] (float s) { return s + 0.2f * s * s * s; }); });

        EXPECT_LT (id.worstDeviation (1, 200.0, 5000.0, [] (double) { return 0.0; }), 0.05);
        EXPECT_LT (id.worstDeviation (3, 200.0, 5000.0, [] (double) { return 20.0 * std::log10 (0.2); }), 0.05);
    }
}

TEST (HammersteinIdentification, BranchFiltersAreReproduced)
{
    // y = F1(x) + F3(x^3) with two reference filters: G(1) is F1 and G(3) is F3.
    for (const auto rate : rates)
    {
        SCOPED_TRACE (rate);
        Identification id (rate, 4, false, [] (const auto& x)
        {
            const auto linear = filter (x, 1);
            const auto cubic = filter (map (x, [] (float s) { return s * s * s; }), 2);
            std::vector<float> y (x.size());

            for (size_t n = 0; n < y.size(); ++n)
                y[n] = linear[n] + cubic[n];

            return y;
        });

        EXPECT_LT (id.worstDeviation (1, 200.0, 5000.0, [rate] (double f) { return referenceLevel (1, f, rate); }), 0.1);
        EXPECT_LT (id.worstDeviation (3, 200.0, 5000.0, [rate] (double f) { return referenceLevel (2, f, rate); }), 0.1);
    }
}

TEST (HammersteinIdentification, ShortHarmonicWindowsHoldNothingOfTheirNeighbour)
{
    // A fourth-harmonic path delayed by 1900 samples puts its response near the end of
    // harmonic 4's window, where harmonic 5's shorter window (3847 samples) would reach
    // were its tail not silent. T4(x) = 8x^4 - 8x^2 + 1 turns sin into cos 4.
    constexpr int delay = 1900;
    Identification id (44100.0, 8, true, [] (const auto& x)
    {
        std::vector<float> y (x);

        for (size_t n = delay; n < y.size(); ++n)
        {
            const auto s = x[n - delay];
            y[n] += 0.125f * (8.0f * s * s * s * s - 8.0f * s * s);
        }

        return y;
    });

    EXPECT_LT (id.worstDeviation (4, 1000.0, 5000.0, [] (double) { return 20.0 * std::log10 (0.125); }), 0.2);
    EXPECT_LT (id.loudest (5, 500.0, 5000.0), -50.0f);
}

TEST (HammersteinIdentification, HarmonicCountIsClampedToTheStore)
{
    struct Case { int stored; int identified; };
    const Case cases[] = { { 1, 1 }, { 3, 3 }, { 8, 8 }, { 12, 8 }, { 0, 1 }, { -5, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        Identification id (48000.0, c.stored, true, [] (const auto& x) { return x; });

        for (int m = 1; m <= 8; ++m)
        {
            const auto filled = id.loudest (m, 100.0, 10000.0) > SpectrumLevels::floorDb;
            EXPECT_EQ (filled, m <= c.identified) << "harmonic " << m;
        }
    }
}

TEST (HammersteinIdentification, SwitchingToBranchFiltersNeedsNoNewSweep)
{
    Identification id (48000.0, 4, true, [] (const auto& x) { return map (x, [] (float s) { return s + 0.2f * s * s * s; }); });
    EXPECT_NEAR (id.levelAt (1, id.binOf (1000.0)), 20.0 * std::log10 (1.15), 0.05);

    id.rig.settings.hammersteinParameter.showAsHHFR = false;
    id.rig.engine->newDataAvailable = false;
    id.rig.engine->recomputeHammersteinDisplay();

    EXPECT_TRUE (id.rig.engine->newDataAvailable.load());
    EXPECT_NEAR (id.levelAt (1, id.binOf (1000.0)), 0.0, 0.05);
    EXPECT_NEAR (id.levelAt (3, id.binOf (1000.0)), 20.0 * std::log10 (0.2), 0.05);

    // A reset clears what the display reads, but not the identification itself.
    id.rig.reset();
    EXPECT_EQ (id.levelAt (1, id.binOf (1000.0)), SpectrumLevels::floorDb);
    id.rig.engine->recomputeHammersteinDisplay();
    EXPECT_NEAR (id.levelAt (1, id.binOf (1000.0)), 0.0, 0.05);
}

TEST (HammersteinIdentification, MatrixKeepsOnlyTheBlockInUse)
{
    // With two harmonics, G(1) = HHFR(1): the cubic's correction needs harmonic 3.
    Identification id (44100.0, 2, false, [] (const auto& x) { return map (x, [] (float s) { return s + 0.2f * s * s * s; }); });
    EXPECT_NEAR (id.levelAt (1, id.binOf (1000.0)), 20.0 * std::log10 (1.15), 0.05);
}

TEST (HammersteinIdentification, StartsWhateverTheBypassedGain)
{
    // The post instance applies bypassGain (level matching, the knob) to the analysed
    // bypassed signal, and queues it before its gain too; the sweep must still start a
    // frame, and the chain is identified from the processed signal as before.
    for (const auto gain : { 1.0f, 0.5f, 0.8912509f, 2.0f, 0.0f })
    {
        SCOPED_TRACE (gain);
        SpectrumEngineRig rig (SpectrumEngineRig::Options { .analysisMode = analysisModeHammerstein,
                                                            .syncMode = syncModeReferencePattern, .sampleRate = 48000.0 });
        rig.settings.bypassGain = gain;

        const auto sweep = GeneratedSweep::render (48000.0);
        auto frames = AnalysisFrames::dualMono (map (sweep, [] (float s) { return 0.5f * s; }),
                                                map (sweep, [gain] (float s) { return gain * s; }));
        frames.bypassedBeforeGain = sweep;
        rig.feed (frames);

        ASSERT_TRUE (rig.engine->newDataAvailable.exchange (false)) << "the sweep completed no frame";
        const auto bin = (int) std::lround (1000.0 * HammersteinIdentifier::harmonicLength / 48000.0);
        EXPECT_NEAR (SpectrumLevels::rawLevel (rig.power (0, bin)), 20.0 * std::log10 (0.5), 0.05);
    }
}
