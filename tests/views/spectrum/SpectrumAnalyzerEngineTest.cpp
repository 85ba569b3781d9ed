#include "support/SpectrumEngineRig.h"
#include "views/AnalysisValues.h"
#include "views/spectrum/SpectrumLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
    using Options = SpectrumEngineRig::Options;

    std::vector<float> sine (int length, float amplitude, double cyclesPerSample, double phase = 0.3)
    {
        std::vector<float> samples ((size_t) length);

        for (int n = 0; n < length; ++n)
            samples[(size_t) n] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * cyclesPerSample * n + phase);

        return samples;
    }

    std::vector<float> scaled (std::vector<float> samples, float gain)
    {
        for (auto& s : samples)
            s *= gain;

        return samples;
    }

    double decibels (double power) { return 10.0 * std::log10 (power); }
}

//==============================================================================
TEST (SpectrumAnalyzerEngine, SineOnAnExactBinHasItsAnalyticPower)
{
    // A sine of amplitude A on bin k: |X[k]| = A N / 2 without a window, and
    // A (N - 1) / 4 with the symmetric Hann window, whose sum is (N - 1) / 2.
    struct Case { int order; bool window; float amplitude; double rate; double displayedLevel; };

    const Case cases[] = {
        { 10, false, 1.0f, 44100.0, 10.0 * std::log10 (1024.0 / (2.0 * 44100.0)) },                          // -19.35 dB
        { 10, true,  1.0f, 44100.0, 10.0 * std::log10 (1023.0 * 1023.0 / (3.0 * 1024.0 * 44100.0)) },       // -21.12 dB
        { 13, false, 0.5f, 48000.0, 10.0 * std::log10 (0.25 * 8192.0 / (2.0 * 48000.0)) },
        { 13, true,  0.5f, 48000.0, 10.0 * std::log10 (0.25 * 8191.0 * 8191.0 / (3.0 * 8192.0 * 48000.0)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.order) + (c.window ? " windowed" : " plain"));
        const auto n = 1 << c.order;
        const auto k = n / 16;
        SpectrumEngineRig rig (Options { .fftOrder = c.order, .window = c.window, .sampleRate = c.rate,
                                       .target = analysisTargetLeft, .averageMode = averageModeArithmetic });

        // The processed signal at amplitude A, the bypassed one at A / 2; a reset leaves
        // one frame of pre-roll, then four frames complete.
        const auto processed = sine (5 * n, c.amplitude, (double) k / n);
        rig.feed (AnalysisFrames::dualMono (processed, scaled (processed, 0.5f)));

        const auto peak = c.window ? c.amplitude * (n - 1) / 4.0 : c.amplitude * n / 2.0;
        EXPECT_NEAR (rig.power (0, k) / (peak * peak), 1.0, 1.0e-3);
        EXPECT_NEAR (rig.power (2, k) / (peak * peak / 4.0), 1.0, 1.0e-3);
        EXPECT_NEAR (SpectrumLevels::binLevel (rig.power (0, k), k, n, c.rate, c.window), c.displayedLevel, 0.005);

        if (! c.window)
            EXPECT_LT (rig.power (0, k + 3), peak * peak * 1.0e-10);   // an exact bin does not leak
    }
}

TEST (SpectrumAnalyzerEngine, AnalysisTargetsCombineTheChannels)
{
    // Left amplitude 1 and right 0.5 in phase, on an exact bin of a 1024-point frame.
    struct Case { int target; float primary; float secondary; };

    const Case cases[] = {
        { analysisTargetMid,              0.75f, 0.0f },
        { analysisTargetLeft,             1.0f,  0.0f },
        { analysisTargetRight,            0.5f,  0.0f },
        { analysisTargetSide,             0.5f,  0.0f },
        { analysisTargetLeftAndRight,     1.0f,  0.5f },
        { analysisTargetSumAndDifference, 1.5f,  0.5f },
        { 7,                              0.0f,  0.0f },
        { 0,                              0.0f,  0.0f },
    };

    constexpr int n = 1024, k = 100;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.target);
        SpectrumEngineRig rig (Options { .target = c.target, .averageMode = averageModeArithmetic });

        const auto left = sine (3 * n, 1.0f, (double) k / n);
        const auto right = scaled (left, 0.5f);
        rig.feed (AnalysisFrames { { left, right, scaled (left, 0.25f), scaled (right, 0.25f) } });

        const auto full = (double) n / 2.0;   // |X[k]| per unit amplitude
        const auto expect = [&] (int region, double amplitude)
        {
            EXPECT_NEAR (std::sqrt (rig.power (region, k)), amplitude * full, 1.0e-3 * full) << "region " << region;
        };

        expect (0, c.primary);
        expect (2, c.primary * 0.25);
        expect (1, c.secondary);
        expect (3, c.secondary * 0.25);
    }
}

TEST (SpectrumAnalyzerEngine, WhiteNoiseShowsItsPowerDensity)
{
    // Uniform noise in [-a, a) has variance a^2 / 3 and, as a one-sided density,
    // 2 a^2 / (3 fs) per Hz. The Hann window keeps sum w^2 = 3 (N - 1) / 8 of the
    // power, which the 8/3 correction restores up to (N - 1) / N.
    constexpr int order = 10, n = 1 << order, frames = 300;
    constexpr double rate = 48000.0, a = 0.5;

    for (const auto window : { false, true })
    {
        SCOPED_TRACE (window);
        SpectrumEngineRig rig (Options { .fftOrder = order, .window = window, .sampleRate = rate,
                                       .target = analysisTargetLeft, .averageMode = averageModeArithmetic });

        std::mt19937 generator (1234);
        std::uniform_real_distribution<float> uniform ((float) -a, (float) a);
        std::vector<float> noise ((size_t) (n * (frames + 1)));

        for (auto& s : noise)
            s = uniform (generator);

        rig.feed (AnalysisFrames::dualMono (noise, noise));

        double sum = 0.0;

        for (int k = 1; k < n / 2; ++k)
            sum += rig.power (0, k);

        const auto measured = SpectrumLevels::binLevel ((float) (sum / (n / 2 - 1)), 1, n, rate, window);
        const auto expected = decibels (2.0 * a * a / (3.0 * rate) * (window ? (n - 1.0) / n : 1.0));
        EXPECT_NEAR (measured, expected, 0.05);
    }
}

//==============================================================================
TEST (SpectrumAnalyzerEngine, AveragingFollowsItsMode)
{
    // Frames of constant level c have power (N c)^2 in bin 0 and nothing elsewhere.
    // Exponential averaging with decay d per hop: v = d v + (1 - d) P, where
    // d = 10^(rate / fs x hop / 10).
    struct Case
    {
        const char* name;
        int averageMode;
        float decayRate;
        double sampleRate;
        int order, overlap;
        std::vector<float> levels;     // one per completed frame
        double expected;               // bin 0, in units of N^2
    };

    const auto decay = [] (double rate, double fs, int hop) { return std::pow (10.0, rate / fs * hop / 10.0); };
    const auto d1 = decay (-30.0, 44100.0, 512);    // 0.92293: each frame adds 7.707 %
    const auto d2 = decay (-60.0, 48000.0, 256);

    const Case cases[] = {
        { "exponential, default rate, steady",  averageModeExponential, -30.0f, 44100.0, 10, 2,
          std::vector<float> (10, 0.5f), 0.25 * (1.0 - std::pow (d1, 10)) },
        { "exponential, one frame then silence", averageModeExponential, -60.0f, 48000.0, 8, 1,
          { 1.0f, 0.0f, 0.0f, 0.0f }, (1.0 - d2) * d2 * d2 * d2 },
        { "arithmetic mean",                    averageModeArithmetic, -30.0f, 44100.0, 8, 1,
          { 1.0f, 2.0f, 3.0f, 4.0f }, (1.0 + 4.0 + 9.0 + 16.0) / 4.0 },
        { "arithmetic, first frame replaces",   averageModeArithmetic, -30.0f, 44100.0, 8, 1,
          { 3.0f }, 9.0 },
        { "maximum",                            averageModeMaximum, -30.0f, 44100.0, 8, 1,
          { 1.0f, 3.0f, 2.0f }, 9.0 },
        { "other modes freeze",                 2, -30.0f, 44100.0, 8, 1,
          { 1.0f, 3.0f }, 0.0 },
    };

    EXPECT_NEAR (d1, 0.92293, 1.0e-5);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto n = 1 << c.order;
        const auto hop = n / c.overlap;
        SpectrumEngineRig rig (Options { .fftOrder = c.order, .overlap = c.overlap, .sampleRate = c.sampleRate,
                                       .target = analysisTargetLeft, .averageMode = c.averageMode,
                                       .decayRate = c.decayRate });

        // After a reset, frame j ends (N + (j + 1) x hop) samples in; it covers the N
        // samples before that, which (with overlap 1) are exactly those added for it.
        std::vector<float> signal;

        for (int j = 0; j < (int) c.levels.size(); ++j)
            signal.resize ((size_t) (n + (j + 1) * hop), c.levels[(size_t) j]);

        const auto completions = rig.feedAndRecordCompletions (AnalysisFrames::dualMono (signal, signal));
        EXPECT_EQ (completions.size(), c.levels.size());
        EXPECT_NEAR (rig.power (0, 0) / ((double) n * n), c.expected, 1.0e-5 * std::max (1.0, c.expected));
    }
}

TEST (SpectrumAnalyzerEngine, ArithmeticMeanIsTheFramesMeanRoundedOnce)
{
    // A level of k / 256 over 256 points puts exactly k into bin 0: power k^2, rounded to
    // float. The mean shown is the mean of those powers rounded once; a rounding of the
    // running mean that carried into the next frame would miss it by a step of float,
    // and over millions of frames by tenths of a dB.
    const std::vector<int> cases[] = { { 6200, 1501, 1365 }, { 9870, 1150, 7245 } };
    constexpr int n = 256;

    for (const auto& ks : cases)
    {
        SCOPED_TRACE (ks[0]);
        SpectrumEngineRig rig (Options { .fftOrder = 8, .target = analysisTargetLeft, .averageMode = averageModeArithmetic });
        std::vector<float> signal;
        double sum = 0.0;

        for (size_t j = 0; j < ks.size(); ++j)
        {
            signal.resize ((size_t) n * (j + 2), (float) ks[j] / (float) n);
            sum += (double) (float) ((double) ks[j] * ks[j]);
        }

        rig.feed (AnalysisFrames::dualMono (signal, signal));
        EXPECT_EQ (rig.power (0, 0), (float) (sum / (double) ks.size()));
        EXPECT_EQ (rig.power (2, 0), (float) (sum / (double) ks.size()));
    }
}

//==============================================================================
TEST (SpectrumAnalyzerEngine, FramesCompleteOnTheirSchedule)
{
    enum class Start { afterReset, fromConstruction };

    struct Case
    {
        const char* name;
        int mode, order, overlap, sync;
        Start start;
        int length;
        std::vector<int> positives;        // samples of the bypassed left channel set to 0.5
        int patternEnd;                    // last sample of a reference pattern, or -1
        std::vector<int> completions;      // first ones, as sample indexes
        std::vector<std::pair<int, float>> fill;
    };

    const Case cases[] = {
        { "free run, 1024 points, overlap 2: 1536, 2048, then every 512",
          analysisModeSpectrum, 10, 2, syncModeFreeRun, Start::afterReset, 3200, {}, -1,
          { 1535, 2047, 2559, 3071 },
          { { 0, 0.0f }, { 1023, 0.0f }, { 1024, 1.0f / 1024 }, { 2047, 1.0f }, { 2048, 1.0f / 1024 }, { 2559, 512.0f / 1024 } } },
        { "free run, 256 points, overlap 4: overlap i after N + i x H",
          analysisModeSpectrum, 8, 4, syncModeFreeRun, Start::afterReset, 700, {}, -1,
          { 319, 383, 447, 511, 575, 639 }, {} },
        { "free run without a reset: every N from the start",
          analysisModeSpectrum, 8, 1, syncModeFreeRun, Start::fromConstruction, 800, {}, -1,
          { 255, 511, 767 }, { { 0, 1.0f / 256 }, { 255, 1.0f }, { 256, 1.0f / 256 } } },
        { "positive sample, pulse every N",
          analysisModeFrequencyResponse, 10, 1, syncModePositiveSample, Start::afterReset, 3300, { 100, 1124, 2148 }, -1,
          { 1123, 2147, 3171 },
          { { 99, 0.0f }, { 100, 1.0f / 1024 }, { 1122, 1023.0f / 1024 }, { 1123, 0.0f }, { 1124, 1.0f / 1024 } } },
        { "positive sample inside a frame restarts it",
          analysisModeFrequencyResponse, 8, 1, syncModePositiveSample, Start::afterReset, 900, { 10, 100, 500 }, -1,
          { 355, 755 }, { { 356, 0.0f }, { 499, 0.0f }, { 500, 1.0f / 256 } } },
        { "reference pattern, 1024 points: 4995 samples of pre-roll",
          analysisModeSpectrum, 10, 1, syncModeReferencePattern, Start::afterReset, 6200, {}, 20,
          { 20 + 4995 + 1023 },
          { { 20, 0.0f }, { 20 + 4994, 0.0f }, { 20 + 4995, 1.0f / 1024 }, { 20 + 4995 + 1023, 0.0f } } },
        { "reference pattern, sweep frame",
          analysisModeHammerstein, 10, 1, syncModeReferencePattern, Start::afterReset, 137000, {}, 4,
          { 4 + 4995 + 131071 }, { { 4 + 4995, 1.0f / 131072 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SpectrumEngineRig rig (Options { .analysisMode = c.mode, .fftOrder = c.order, .overlap = c.overlap, .syncMode = c.sync });

        if (c.start == Start::fromConstruction)
        {
            rig.engine = std::make_unique<SpectrumAnalyzerEngine> (rig.settings, rig.fifo);
            rig.engine->overlapRequest = c.overlap;
            rig.engine->viewVisible = true;
            rig.engine->newDataAvailable = false;
        }

        std::vector<float> bypassed ((size_t) c.length, 0.0f);

        for (auto p : c.positives)
            bypassed[(size_t) p] = 0.5f;

        for (int i = 0; c.patternEnd >= 0 && i < 5; ++i)
            bypassed[(size_t) (c.patternEnd - 4 + i)] = 0.01f * (float) (i + 1);

        std::vector<float> fill;
        const auto completions = rig.feedAndRecordCompletions (AnalysisFrames::dualMono (bypassed, bypassed), &fill);

        EXPECT_EQ (std::vector<int> (completions.begin(), completions.begin() + (long) std::min (completions.size(), c.completions.size())),
                   c.completions);

        for (const auto& [sample, ratio] : c.fill)
            EXPECT_FLOAT_EQ (fill[(size_t) sample], ratio) << "fill ratio after sample " << sample;
    }
}

TEST (SpectrumAnalyzerEngine, OverlapRequestIsAdoptedOnlyWhenItChangesTheCount)
{
    struct Case { int request; int remainingRequest; int firstCompletion; };

    // 256 points after a reset; the engine starts with overlap 4. The request is read
    // at the start of a pass, before the reset it carries out.
    const Case cases[] = {
        { 0, 0, 319 },    // none pending: overlap 4 stays, H = 64
        { 4, 4, 319 },    // equal to the count: neither adopted nor cleared
        { 2, 0, 383 },    // H = 128
        { 1, 0, 511 },
        { 9, 0, 319 },    // beyond four overlaps: four
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.request);
        SpectrumEngineRig rig (Options { .fftOrder = 8, .overlap = 0 });
        rig.engine->overlapRequest = c.request;
        rig.reset();
        EXPECT_EQ (rig.engine->overlapRequest.get(), c.remainingRequest);

        const std::vector<float> silence (600, 0.0f);
        const auto completions = rig.feedAndRecordCompletions (AnalysisFrames::dualMono (silence, silence));
        ASSERT_FALSE (completions.empty());
        EXPECT_EQ (completions.front(), c.firstCompletion);
    }
}

//==============================================================================
TEST (SpectrumAnalyzerEngine, ResetClearsResultsAndPublishesNoSlotBeingWritten)
{
    // One frame after the pre-roll: it completes in slot 0, and the next goes to slot 1.
    SpectrumEngineRig rig (Options { .fftOrder = 8, .target = analysisTargetLeft, .averageMode = averageModeArithmetic });
    const std::vector<float> level (2 * 256, 1.0f);
    rig.feed (AnalysisFrames::dualMono (level, level));
    ASSERT_GT (rig.power (0, 0), 0.0f);

    rig.reset();
    EXPECT_EQ (rig.power (0, 0), 0.0f);
    EXPECT_EQ (rig.power (2, 0), 0.0f);

    // A reset starts writing at slot 0 again. Samples written after it must not show in
    // what the display reads.
    const std::vector<float> few (100, 1.0f);
    rig.feed (AnalysisFrames::dualMono (few, few));

    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (rig.bin (0, false, i), std::complex<float>()) << i;
        ASSERT_EQ (rig.bin (0, true, i), std::complex<float>()) << i;
    }
}

TEST (SpectrumAnalyzerEngine, ArithmeticMeanStartsAfreshAfterAReset)
{
    // Window off, 256 points: a constant level c puts 256 c into bin 0. The first frame
    // after a reset shows its own power, however loud the averaged frames before it were.
    SpectrumEngineRig rig (Options { .fftOrder = 8, .target = analysisTargetLeft, .averageMode = averageModeArithmetic });
    const std::vector<float> loud (3 * 256, 1.0e6f);
    rig.feed (AnalysisFrames::dualMono (loud, loud));
    ASSERT_NEAR (rig.power (0, 0) / (2.56e8 * 2.56e8), 1.0, 1.0e-5);

    rig.reset();
    const std::vector<float> faint (2 * 256, 1.0e-3f);    // a frame of pre-roll, then one frame
    rig.feed (AnalysisFrames::dualMono (faint, faint));
    EXPECT_NEAR (rig.power (0, 0) / (0.256 * 0.256), 1.0, 1.0e-5);
    EXPECT_NEAR (rig.power (2, 0) / (0.256 * 0.256), 1.0, 1.0e-5);
}

TEST (SpectrumAnalyzerEngine, FrameOfAnOlderLengthReadsOnlyItsOwnSamples)
{
    // A pass that started before prepareFft grew the transform finishes its frame with
    // the old framing, and the new transform reads beyond the samples it wrote. What it
    // finds there must be silence, not an older frame's spectrum left in the slot.
    SpectrumEngineRig rig (Options { .fftOrder = 12, .target = analysisTargetLeft, .averageMode = averageModeArithmetic });

    // A 4096-point frame holding an impulse completes in slot 0: a broadband spectrum.
    std::vector<float> impulse (2 * 4096, 0.0f);
    impulse[4096 + 7] = 1.0f;
    rig.feed (AnalysisFrames::dualMono (impulse, impulse));

    // 256-point frames: one completes in slot 1, which clears slot 0 for the next frame;
    // then 128 samples of the next frame go into slot 0.
    rig.settings.speAnaOscilloParameter.fftOrder = 8;
    rig.engine->prepareFft();
    const std::vector<float> level (256 + 128, 1.0f);
    rig.feed (AnalysisFrames::dualMono (level, level));

    // The 1024-point transform arrives before that frame completes.
    rig.settings.speAnaOscilloParameter.fftOrder = 10;
    rig.engine->prepareFft();
    {
        const std::lock_guard lock (rig.engine->analysisLock);
        rig.engine->processFrame (0, 0);
    }

    // Bin 0 of 128 samples of 1 and silence is 128. The arithmetic mean of bin 0 over
    // the three frames: the impulse's 1, the level's 256^2 and this frame's 128^2.
    EXPECT_NEAR (rig.power (0, 0), (1.0 + 256.0 * 256.0 + 128.0 * 128.0) / 3.0, 1.0e-2);
}

TEST (SpectrumAnalyzerEngine, HiddenViewLeavesQueueAndResetAlone)
{
    SpectrumEngineRig rig (Options {});
    rig.engine->viewVisible = false;
    rig.engine->resetRequest = true;

    const std::vector<float> samples (1000, 0.25f);
    const float* channels[] = { samples.data(), samples.data(), samples.data(), samples.data() };
    rig.fifo.write (channels, 4, 1000, false);

    rig.engine->processFifo();
    EXPECT_EQ (rig.fifo.getNumReady(), 1000);
    EXPECT_TRUE (rig.engine->resetRequest.load());

    rig.engine->viewVisible = true;
    rig.engine->processFifo();
    EXPECT_EQ (rig.fifo.getNumReady(), 0);
    EXPECT_FALSE (rig.engine->resetRequest.load());
}

TEST (SpectrumAnalyzerEngine, StoredSettingsAreClampedWhereUsed)
{
    struct Case { int fftOrder; int length; };
    const Case cases[] = { { 8, 256 }, { 15, 32768 }, { 3, 256 }, { 40, 32768 }, { -1, 256 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fftOrder);
        SpectrumEngineRig rig (Options {});
        rig.settings.speAnaOscilloParameter.fftOrder = c.fftOrder;
        rig.engine->prepareFft();
        EXPECT_EQ (rig.engine->getFftLength(), c.length);

        // A frame of the clamped length completes, and its transform stays in bounds.
        rig.reset();
        const auto completions = rig.feedAndRecordCompletions (AnalysisFrames::dualMono (std::vector<float> ((size_t) (2 * c.length), 0.5f),
                                                                                        std::vector<float> ((size_t) (2 * c.length), 0.5f)));
        EXPECT_EQ (completions, std::vector<int> { 2 * c.length - 1 });
    }

    SpectrumEngineRig rig (Options {});

    for (const auto rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        rig.engine->setSampleRate (rate);
        EXPECT_EQ (rig.engine->sampleRate.get(), 44100.0);
    }
}
