/*
 * Checks the pulse-based Frequency Response measurement against filters whose response is known in
 * closed form. LinearChain both runs a filter over a pulse train and evaluates its transfer
 * function. Each test feeds the filtered pulses and the raw pulses into a SpectrumEngineRig. It
 * then compares the difference of bin levels, and of bin phases, with the closed-form value. The
 * reference model's three rows supply second-order filters, and the last test also checks
 * HammersteinIdentifier's drawn curves against those filters as measured.
 */
#include "support/SpectrumEngineRig.h"
#include "views/AnalysisValues.h"
#include "views/spectrum/HammersteinIdentifier.h"
#include "views/spectrum/SpectrumLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
    // A chain under test: a linear filter with numerator b and denominator a
    // (coefficients of z^0, z^-1, ...), run sample by sample.
    struct LinearChain
    {
        const char* name;
        std::vector<double> b, a;

        // The filter starts from a zero state: the i <= n guards skip taps that would reach before
        // the first sample, so the output behaves as if silence came before it. The whole sum,
        // feedback terms included, is divided by a[0], so a need not be normalised.
        std::vector<float> process (const std::vector<float>& input) const
        {
            std::vector<float> output (input.size());

            for (size_t n = 0; n < input.size(); ++n)
            {
                double y = 0.0;

                for (size_t i = 0; i < b.size() && i <= n; ++i)
                    y += b[i] * input[n - i];

                for (size_t i = 1; i < a.size() && i <= n; ++i)
                    y -= a[i] * output[n - i];

                output[n] = (float) (y / a[0]);
            }

            return output;
        }

        // Evaluates B(z) / A(z) on the unit circle with z^-i = e^(-j omega i). Omega is in radians
        // per sample, so bin k of an n-point frame sits at 2 pi k / n.
        std::complex<double> response (double omega) const
        {
            const auto polynomial = [omega] (const std::vector<double>& c)
            {
                std::complex<double> sum;

                for (size_t i = 0; i < c.size(); ++i)
                    sum += c[i] * std::polar (1.0, -omega * (double) i);

                return sum;
            };

            return polynomial (b) / polynomial (a);
        }
    };

    LinearChain referenceRow (int row)
    {
        const auto& c = HammersteinIdentifier::referenceModel[row];
        // The row's first three coefficients form the numerator and its last three the
        // denominator.
        return { "reference model", { c[0], c[1], c[2] }, { c[3], c[4], c[5] } };
    }

    // The pre instance's pulse train: one pulse every period samples, level / sqrt 2 on
    // the left channel and level (1 - 1 / sqrt 2) on the right.
    std::vector<float> pulses (int periods, int period, double channelShare)
    {
        // Example: 4 periods of 1024 give 4096 samples with pulses at 0, 1024, 2048 and 3072.
        // Shares of 1 / sqrt 2 and 1 - 1 / sqrt 2 give about 0.00707 and 0.00293, which sum to
        // 0.01.
        std::vector<float> samples ((size_t) (periods * period), 0.0f);

        for (int p = 0; p < periods; ++p)
            samples[(size_t) (p * period)] = (float) (0.01 * channelShare);

        return samples;
    }

    double wrapDegrees (double degrees)
    {
        // Folds a phase into -180..180 so that whole turns count as zero; 350 becomes -10. This
        // lets the 5-sample delay's phase of -5 omega pass whatever its turn count.
        return degrees - 360.0 * std::round (degrees / 360.0);
    }
}

TEST (FrequencyResponse, PulseMethodMeasuresKnownFilters)
{
    const double pi = juce::MathConstants<double>::pi;
    // The two-tap average has a gain of cos (omega / 2), which falls towards zero near Nyquist.
    // The delay has unit gain, so only its phase is tested.
    const LinearChain chains[] = {
        { "identity", { 1.0 }, { 1.0 } },
        { "two-tap average", { 0.5, 0.5 }, { 1.0 } },
        { "delay of 5 samples", { 0.0, 0.0, 0.0, 0.0, 0.0, 1.0 }, { 1.0 } },
        referenceRow (0), referenceRow (1), referenceRow (2),
    };

    for (const auto rate : { 44100.0, 48000.0 })
    {
        for (const auto order : { 10, 12 })
        {
            const auto n = 1 << order;

            for (size_t chainIndex = 0; chainIndex < std::size (chains); ++chainIndex)
            {
                const auto& chain = chains[chainIndex];
                SCOPED_TRACE (juce::String (chain.name) + " " + juce::String (chainIndex) + ", N " + juce::String (n)
                              + ", " + juce::String (rate));

                SpectrumEngineRig rig (SpectrumEngineRig::Options { .analysisMode = analysisModeFrequencyResponse, .fftOrder = order,
                                                                  .syncMode = syncModePositiveSample, .sampleRate = rate });

                const auto left = pulses (6, n, 1.0 / std::sqrt (2.0));
                const auto right = pulses (6, n, 1.0 - 1.0 / std::sqrt (2.0));
                // The chain's outputs come first and the raw pulses last. The test reads the gain
                // from power indices 0 and 2, and the phase from bin 0 with the flag false and
                // true.
                rig.feed (AnalysisFrames { { chain.process (left), chain.process (right), left, right } });

                // Only bins 1 to n / 2 - 1 are checked; bin 0 and the Nyquist bin are left out.
                for (int k = 1; k < n / 2; ++k)
                {
                    const auto expected = chain.response (2.0 * pi * k / n);

                    // Where the chain nearly cancels, the level carries no reliable phase.
                    if (std::abs (expected) < 1.0e-3)
                        continue;

                    const auto gain = SpectrumLevels::binLevel (rig.power (0, k), k, n, rate, false)
                                      - SpectrumLevels::binLevel (rig.power (2, k), k, n, rate, false);
                    const auto a = rig.bin (0, false, k), b = rig.bin (0, true, k);
                    const auto phase = SpectrumLevels::phaseDegrees (a.real(), a.imag())
                                       - SpectrumLevels::phaseDegrees (b.real(), b.imag());

                    // The level difference in dB must match 20 log10 |H| within 0.01 dB, and the
                    // wrapped phase must match arg H within 0.05 degrees.
                    ASSERT_NEAR (gain, 20.0 * std::log10 (std::abs (expected)), 0.01) << "bin " << k;
                    ASSERT_NEAR (wrapDegrees (phase - std::arg (expected) * 180.0 / pi), 0.0, 0.05) << "bin " << k;
                }
            }
        }
    }
}

TEST (FrequencyResponse, UnityChainShowsZeroGainAndPhaseAtEveryBin)
{
    SpectrumEngineRig rig (SpectrumEngineRig::Options { .analysisMode = analysisModeFrequencyResponse,
                                                      .syncMode = syncModePositiveSample });
    const auto left = pulses (4, 1024, 1.0 / std::sqrt (2.0));
    const auto right = pulses (4, 1024, 1.0 - 1.0 / std::sqrt (2.0));
    rig.feed (AnalysisFrames { { left, right, left, right } });

    for (int k = 0; k < 512; ++k)
    {
        const auto a = rig.bin (0, false, k), b = rig.bin (0, true, k);
        // Exact equality is required here: processed and bypassed carry the same samples, so both
        // sides must come out identical at every bin, bin 0 included.
        ASSERT_EQ (SpectrumLevels::binLevel (rig.power (0, k), k, 1024, 44100.0, false)
                       - SpectrumLevels::binLevel (rig.power (2, k), k, 1024, 44100.0, false), 0.0f);
        ASSERT_EQ (SpectrumLevels::phaseDegrees (a.real(), a.imag()) - SpectrumLevels::phaseDegrees (b.real(), b.imag()), 0.0f);
    }
}

TEST (FrequencyResponse, ReferenceModelCurvesMatchTheMeasuredFilters)
{
    // The debug overlay's curves, at 500 frequencies from bin 1 to bin 500 of a
    // 1024-point frame, against the same filters measured with pulses.
    constexpr int n = 1024;
    constexpr double rate = 44100.0;

    for (int row = 0; row < 3; ++row)
    {
        SCOPED_TRACE (row);
        SpectrumEngineRig rig (SpectrumEngineRig::Options { .analysisMode = analysisModeFrequencyResponse,
                                                          .syncMode = syncModePositiveSample });
        const auto chain = referenceRow (row);
        const auto left = pulses (4, n, 1.0 / std::sqrt (2.0));
        const auto right = pulses (4, n, 1.0 - 1.0 / std::sqrt (2.0));
        rig.feed (AnalysisFrames { { chain.process (left), chain.process (right), left, right } });

        std::array<HammersteinIdentifier::Complex, HammersteinIdentifier::referenceModelPoints> curve;
        // The curve runs from bin 1's frequency, 44100 / 1024 ≈ 43.07 Hz, to bin 500's, about
        // 21533 Hz. Curve point i is therefore compared with bin i + 1 below.
        HammersteinIdentifier::drawReferenceModel ((float) (rate / n), (float) (500.0 * rate / n), (float) rate, row, curve);

        for (int i = 0; i < 500; ++i)
        {
            const auto measured = SpectrumLevels::binLevel (rig.power (0, i + 1), i + 1, n, rate, false)
                                  - SpectrumLevels::binLevel (rig.power (2, i + 1), i + 1, n, rate, false);
            // The curve's complex value is turned into dB the same way as the expected value in
            // the pulse test.
            ASSERT_NEAR (measured, 20.0 * std::log10 (std::abs (curve[(size_t) i])), 0.01) << "point " << i;
        }
    }
}
