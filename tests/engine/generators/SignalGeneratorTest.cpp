/*
 * Checks SignalGenerator sample by sample against closed-form definitions of each waveform, and
 * checks how it handles input. Each test binds a generator to its own parameter record through
 * Port, optionally reconfigures it with a new record, restarts it, and renders through
 * GeneratorRender before comparing every sample with bounds or reference values. Further tests
 * cover white-noise statistics, Port 1 writing while Port 2 adds, non-finite or out-of-range
 * record numbers that must be refused or clamped, sample rates that must be ignored, and a
 * reconfigure that keeps the phase unless the signal type changes.
 */
#include "engine/generators/SignalGenerator.h"
#include "support/GeneratorRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    /** A generator bound to its own record, as the processor binds one to a port. */
    struct Port
    {
        explicit Port (double sampleRate) { generator.prepareToPlay (sampleRate); }

        // Declared before generator so that it is constructed first: members are initialised in
        // declaration order, and the generator takes a reference to it.
        SignalGeneratorParameter record;
        SignalGenerator generator { record };
    };


    // A closed interval; a sample passes when low <= value <= high.
    struct Bounds { double low, high; };

    // A tolerance of 0 gives an interval holding only the value itself, which demands an exact
    // match.
    Bounds near (double value, double tolerance) { return { value - tolerance, value + tolerance }; }

    // The exponential sweep's definition: 10 Hz to 20 kHz over 131072 samples, inside a
    // period of 141072 framed by the reference ramp, 2 pi taken as its single-precision
    // value as the analyser's model has it. The phase reaches 5 x 10^4 rad, so only a
    // phase kept in double precision leaves nothing but the float sample's rounding; one
    // rounded to single precision is off by up to about 0.1 rad.
    Bounds exponentialChirp (int n, double sampleRate)
    {
        // Position within one period. Samples 0 to 4 are the ramp, 5 to 4999 are zeros, 5000 to
        // 136071 are the sweep, and 136072 to 141071 are 5000 more zeros.
        const auto k = n % 141072;

        // Ramp of 0.01, 0.02, ... 0.05 at k = 0 to 4.
        if (k < 5)
            return near (0.01 * (k + 1), 1e-9);

        if (k < 5000 || k >= 5000 + 131072)
            return near (0.0, 0.0);

        // T = duration / ln(20000 / 10). The instantaneous frequency 10 exp(tau / T) therefore
        // starts at 10 Hz and reaches 20 kHz when tau equals the sweep's length. At 44100 Hz this
        // gives 2.972 s / 7.601, about 0.391 s.
        const auto timeConstant = (131072.0 / sampleRate) / std::log (2000.0);
        const auto tau = (k - 5000) / sampleRate;
        // The integral of 2 pi f(tau). It is not shifted to zero at tau = 0, so the sweep starts
        // at the phase 2 pi 10 T.
        const auto phase = 6.2831854820251465 * 10.0 * timeConstant * std::exp (tau / timeConstant);
        return near (std::sin (phase), 1e-7);
    }

    struct WaveformCase
    {
        const char* name;
        double sampleRate;
        std::function<void (SignalGeneratorParameter&)> setUp;
        int numChannels;
        int numSamples;
        std::function<Bounds (int n, int c)> expected;
        // The largest absolute sample among those checked, with the tolerance it may miss by.
        double expectedPeak, peakTolerance;
        // When it is positive, rendering stops at this sample, the generator is restarted, and the
        // rest is rendered after it.
        int restartAt = -1;                 // a second restart at this sample
        // When it is positive, the port is prepared at this rate first and then at sampleRate.
        // This checks that the rate change is taken up.
        double firstPreparedAt = 0.0;       // prepared for this rate before the case's rate
    };

    std::vector<WaveformCase> waveformCases()
    {
        constexpr double fs = 48000.0;

        const auto sine = [] (double level, double frequency, double interval)
        {
            // The expected waveforms below peak at half of the level, e.g. level 0.3 peaks at
            // 0.15.
            return [=] (SignalGeneratorParameter& p) { p.sgType = signalTypeSine; p.level = level; p.frequency = frequency; p.repeatIntervalSec = interval; };
        };

        const auto pulse = [] (double level, double interval)
        {
            return [=] (SignalGeneratorParameter& p) { p.sgType = signalTypePulse; p.level = level; p.repeatIntervalSec = interval; };
        };

        const auto pulseTrain = [] (double level, int period)
        {
            // One pulse every period samples, split between the channels. For level 0.8 the left
            // sample is 0.8 / sqrt 2 = 0.566 and the right is 0.8 (1 - 1 / sqrt 2) = 0.234. Every
            // other sample is exactly zero, within 1e-7.
            return [=] (int n, int c) { return near (n % period != 0 ? 0.0 : c == 0 ? level / std::sqrt (2.0) : level * (1.0 - 1.0 / std::sqrt (2.0)), 1e-7); };
        };

        const auto expChirp = [] (int repeatCount, double level)
        {
            // None of the expected exponential-chirp waveforms use the interval set here: each one
            // follows the fixed 141072-sample period.
            return [=] (SignalGeneratorParameter& p) { p.sgType = signalTypeExpChirp; p.level = level; p.repeatIntervalSec = 1024.0 / 44100.0; p.chirpRepeatCount = repeatCount; };
        };

        const auto twoStep = [] (double on1, double on2, double interval)
        {
            return [=] (SignalGeneratorParameter& p)
            {
                p.sgType = signalTypeTwoStepSine; p.frequency = 1000.0; p.level = 0.5;
                p.burstOn1PeriodSec = on1; p.burstOn2PeriodSec = on2; p.repeatIntervalSec = interval;
            };
        };

        const auto twoStepWave = [] (double on1, double on2, double interval, double rate)
        {
            return [=] (int n, int)
            {
                // The time within the current repeat interval, in seconds.
                const auto t = std::fmod (n / rate, interval);
                const auto unit = interval / 6.0;
                // The first step lasts on1 sixths of the interval and the second lasts on2 sixths.
                // For (2, 2, 6) each sixth is 1 s, giving 0.5 for 0 to 2 s, 0.25 for 2 to 4 s and
                // 0 for 4 to 6 s. Scaled by 0.5 below, the output peaks at 0.25 and then 0.125.
                const auto a = t < on1 * unit ? 0.5 : t < (on1 + on2) * unit ? 0.25 : 0.0;
                return near (0.5 * a * std::sin (2.0 * pi * 1000.0 * n / rate), 1e-6);
            };
        };

        // The sweep's time and phase are single precision, as it is defined: good to
        // a fraction of a part per million of the phase.
        const auto linearChirp = [] (double rate)
        {
            return [=] (int n, int)
            {
                // The sweep restarts every rate samples, i.e. once a second.
                const auto t = (n % (int) rate) / rate;
                // Instantaneous frequency 20000 t, so 0 Hz at t = 0 and 20 kHz at t = 1 s.
                const auto phase = 2.0 * pi * 0.5 * 20000.0 * t * t;
                // The tolerance grows with the phase. At t = 1 s the phase is about 62832 rad, so
                // the tolerance is about 1e-6 + 0.0031.
                return near (0.1 * std::sin (phase), 1e-6 + 0.1 * 5e-7 * phase);
            };
        };

        // The level 0.7 and frequency 123 are set only to show that the chirp ignores them: the
        // expected amplitude stays 0.1.
        const auto linearChirpSetUp = [] (SignalGeneratorParameter& p) { p.sgType = signalTypeLinearChirp; p.level = 0.7; p.frequency = 123.0; };

        // Each pulse case renders 3 periods plus one sample so that the fourth pulse is checked.
        // In the 0.29 s case, 0.29 x 48000 comes out in double precision a hair below 13920, so
        // expecting 13920 means the period is rounded rather than truncated.
        return {
            { "sine at level 1 peaks at 0.5", fs, sine (1.0, 1000.0, 6.0), 2, 4800,
              [=] (int n, int) { return near (0.5 * std::sin (2.0 * pi * 1000.0 * n / fs), 1e-6); }, 0.5, 1e-6 },
            { "sine runs on through its repeat interval", fs, sine (0.3, 440.0, 0.001), 1, 4800,
              [=] (int n, int) { return near (0.15 * std::sin (2.0 * pi * 440.0 * n / fs), 1e-6); }, 0.15, 1e-3 },

            { "stereo pulse: 1/sqrt 2 of the level on the left, the rest on the right", 44100.0, pulse (0.8, 1024.0 / 44100.0), 2, 4096,
              pulseTrain (0.8, 1024), 0.8 / std::sqrt (2.0), 1e-7 },
            { "mono pulse holds only the left value", 44100.0, pulse (0.8, 1024.0 / 44100.0), 1, 4096,
              pulseTrain (0.8, 1024), 0.8 / std::sqrt (2.0), 1e-7 },
            { "pulse period of one FFT length is exact (4096 / 48000 s)", fs, pulse (1.0, 4096.0 / fs), 2, 3 * 4096 + 1,
              pulseTrain (1.0, 4096), 1.0 / std::sqrt (2.0), 1e-7 },
            { "pulse period rounds to the nearest sample (0.29 s at 48 kHz, a hair under 13920)", fs, pulse (0.5, 0.29), 2, 3 * 13920 + 1,
              pulseTrain (0.5, 13920), 0.5 / std::sqrt (2.0), 1e-7 },

            { "white noise within half the level either side", fs,
              [] (SignalGeneratorParameter& p) { p.sgType = signalTypeWhiteNoise; p.level = 0.6; }, 2, 48000,
              [] (int, int) { return Bounds { -0.3, 0.3 }; }, 0.3, 0.005 },

            { "linear chirp: 0 to 20 kHz in one second at 0.1, level ignored", 44100.0, linearChirpSetUp, 1, 66150,
              linearChirp (44100.0), 0.1, 1e-3 },
            { "linear chirp after a rate change lasts one second at the new rate", 96000.0, linearChirpSetUp, 1, 144000,
              linearChirp (96000.0), 0.1, 1e-3, -1, 44100.0 },

            { "exponential chirp: ramp, zeros, sweep at 1.0 whatever the level, then silence", 44100.0, expChirp (1, 0.01), 2, 2 * 141072,
              [] (int n, int) { return n < 141072 ? exponentialChirp (n, 44100.0) : near (0.0, 0.0); }, 1.0, 1e-3 },
            { "exponential chirp plays one more period after a restart", 44100.0, expChirp (1, 0.01), 1, 2 * 141072 + 10000,
              [] (int n, int) { return n < 141072 ? exponentialChirp (n, 44100.0)
                                     : n < 2 * 141072 - 5000 ? near (0.0, 0.0)
                                                             : exponentialChirp (n - (2 * 141072 - 5000), 44100.0); },
              1.0, 1e-3, 2 * 141072 - 5000 },
            { "exponential chirp without a repeat count keeps its period in samples at any rate", 96000.0, expChirp (-1, 0.5), 1, 2 * 141072 + 100,
              [] (int n, int) { return exponentialChirp (n, 96000.0); }, 1.0, 1e-3, -1, 44100.0 },

            { "two-step sine: 2 s at 0.25, 2 s at 0.125, 2 s silent, repeated", 8000.0, twoStep (2.0, 2.0, 6.0), 2, 7 * 8000,
              twoStepWave (2.0, 2.0, 6.0, 8000.0), 0.25, 1e-6 },
            { "two-step sine phases in sixths of the interval", 8000.0, twoStep (1.0, 3.0, 3.0), 1, 4 * 8000,
              twoStepWave (1.0, 3.0, 3.0, 8000.0), 0.25, 1e-6 },
        };
    }
}

TEST (SignalGenerator, WaveformsFollowTheirDefinitions)
{
    for (const auto& testCase : waveformCases())
    {
        SCOPED_TRACE (testCase.name);

        // Cases with firstPreparedAt are constructed at that rate, so the next prepareToPlay is a
        // genuine rate change.
        Port port (testCase.firstPreparedAt > 0.0 ? testCase.firstPreparedAt : testCase.sampleRate);
        port.generator.prepareToPlay (testCase.sampleRate);

        // As the pre instance takes a published record: reconfigure, then copy it.
        auto incoming = port.record;
        testCase.setUp (incoming);
        port.generator.reconfigure (incoming);
        port.record = incoming;
        port.generator.restart();

        // When a restart is scheduled, only the samples before it are rendered here.
        auto out = GeneratorRender::render (port.generator, testCase.numChannels, testCase.restartAt > 0 ? testCase.restartAt : testCase.numSamples);

        if (testCase.restartAt > 0)
        {
            port.generator.restart();
            const auto rest = GeneratorRender::render (port.generator, testCase.numChannels, testCase.numSamples - testCase.restartAt);
            // Passing true keeps the first restartAt samples while the buffer grows to the full
            // length; the samples after the restart are copied in behind them.
            out.setSize (testCase.numChannels, testCase.numSamples, true);
            for (int c = 0; c < testCase.numChannels; ++c)
                out.copyFrom (c, testCase.restartAt, rest, c, 0, rest.getNumSamples());
        }

        // Shared across channels: once five samples have failed, checking stops, and the peak
        // covers only the samples checked so far.
        int failures = 0;
        double peak = 0.0;

        for (int c = 0; c < testCase.numChannels; ++c)
        {
            for (int n = 0; n < testCase.numSamples && failures < 5; ++n)
            {
                const auto value = (double) out.getSample (c, n);
                const auto bounds = testCase.expected (n, c);
                peak = std::max (peak, std::abs (value));

                if (value < bounds.low || value > bounds.high)
                {
                    ADD_FAILURE() << "sample " << n << " channel " << c << ": " << value
                                  << " outside [" << bounds.low << ", " << bounds.high << "]";
                    ++failures;
                }
            }
        }

        EXPECT_NEAR (peak, testCase.expectedPeak, testCase.peakTolerance);
    }
}

TEST (SignalGenerator, NoiseIsOneNewValuePerSampleOnEveryChannel)
{
    Port port (48000.0);
    // The record is set directly without a reconfigure; the generator reads it through its
    // reference.
    port.record.sgType = signalTypeWhiteNoise;
    port.record.level = 1.0;
    port.generator.restart();

    const auto out = GeneratorRender::render (port.generator, 2, 48000);
    double sum = 0.0, sumOfSquares = 0.0;
    int repeats = 0;

    for (int n = 0; n < out.getNumSamples(); ++n)
    {
        const auto v = (double) out.getSample (0, n);
        // Both channels carry the same value at every sample.
        ASSERT_EQ (out.getSample (1, n), out.getSample (0, n)) << n;
        sum += v;
        sumOfSquares += v * v;
        // Counts adjacent equal samples. Fewer than 5 in 48000 shows that a new value is drawn for
        // each sample rather than held.
        repeats += n > 0 && out.getSample (0, n) == out.getSample (0, n - 1);
    }

    // Uniform on [-0.5, 0.5): mean 0, variance 1/12.
    EXPECT_NEAR (sum / 48000.0, 0.0, 0.01);
    // At level 1 the noise spans half the level either side, i.e. [-0.5, 0.5), whose variance is
    // 1/12, about 0.0833.
    EXPECT_NEAR (sumOfSquares / 48000.0, 1.0 / 12.0, 0.003);
    EXPECT_LT (repeats, 5);
}

namespace
{
    // Level 0.8 gives the 0.4 amplitude that sineAt expects.
    void setSine (SignalGeneratorParameter& p)  { p.sgType = signalTypeSine; p.level = 0.8; p.frequency = 1000.0; p.repeatIntervalSec = 6.0; }
    // An interval of 100 samples at 48 kHz, matching the n % 100 in pulseAt.
    void setPulse (SignalGeneratorParameter& p) { p.sgType = signalTypePulse; p.level = 0.6; p.repeatIntervalSec = 100.0 / 48000.0; }
    void setOff (SignalGeneratorParameter& p)   { p.sgType = signalTypeOff; }
    // 99 is not one of the signal types these tests use; it checks the generator's handling of a
    // type it does not know.
    void setUnknownType (SignalGeneratorParameter& p) { p.sgType = 99; }

    double sineAt (int n)            { return 0.4 * std::sin (2.0 * pi * 1000.0 * n / 48000.0); }
    double pulseAt (int n, int c)    { return n % 100 != 0 ? 0.0 : c == 0 ? 0.6 / std::sqrt (2.0) : 0.6 * (1.0 - 1.0 / std::sqrt (2.0)); }
}

TEST (SignalGenerator, Port1WritesAndPort2AddsOnlyWhileRunning)
{
    // Every block is filled with this value first, so a port that writes nothing leaves it visible
    // in the output.
    constexpr float input = 0.25f;

    struct Case
    {
        const char* name;
        void (*port1) (SignalGeneratorParameter&);
        void (*port2) (SignalGeneratorParameter&);
        bool started, stoppedAgain;
        std::function<double (int n, int c)> expected;
    };

    const Case cases[] = {
        { "both on: port 1's signal plus port 2's", setSine, setPulse, true, false, [] (int n, int c) { return sineAt (n) + pulseAt (n, c); } },
        { "port 1 off silences the block", setOff, setPulse, true, false, [] (int n, int c) { return pulseAt (n, c); } },
        { "port 2 off leaves port 1's signal", setSine, setOff, true, false, [] (int n, int) { return sineAt (n); } },
        { "never started: port 1 silent, port 2 adds nothing", setSine, setPulse, false, false, [] (int, int) { return 0.0; } },
        { "stopped: as never started", setSine, setPulse, true, true, [] (int, int) { return 0.0; } },
        { "a type outside the table writes nothing", setUnknownType, setUnknownType, true, false, [] (int, int) { return (double) input; } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        Port port1 (48000.0), port2 (48000.0);
        testCase.port1 (port1.record);
        testCase.port2 (port2.record);

        for (auto* port : { &port1, &port2 })
        {
            if (testCase.started)
                port->generator.restart();

            if (testCase.stoppedAgain)
                port->generator.stop();
        }

        juce::AudioBuffer<float> block (2, 480);

        // Ten blocks of 480 samples. The expected values use start + i, so phase and pulse timing
        // must carry on across blocks.
        for (int start = 0; start < 4800; start += block.getNumSamples())
        {
            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (block.getWritePointer (c), input, block.getNumSamples());

            // false makes Port 1 replace the block and true makes Port 2 add to it. In the "port 1
            // off" case the input 0.25 is therefore gone and only the pulses remain.
            port1.generator.generate (block, false);
            port2.generator.generate (block, true);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    ASSERT_NEAR (block.getSample (c, i), testCase.expected (start + i, c), 1e-6) << "sample " << start + i << " channel " << c;
        }
    }
}

TEST (SignalGenerator, RecordNumbersCannotHangOrPoisonTheBlock)
{
    constexpr double fs = 48000.0;
    constexpr float input = 0.25f;
    constexpr int numSamples = 4800;

    struct Case
    {
        const char* name;
        std::function<void (SignalGeneratorParameter&)> untrusted;
        // When sameAs is set, the untrusted record must produce output identical, sample for
        // sample, to the output of this one.
        std::function<void (SignalGeneratorParameter&)> sameAs;   // empty: the port is refused
    };

    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    const auto sine = [] (std::function<void (SignalGeneratorParameter&)> change)
    {
        return [=] (SignalGeneratorParameter& p) { p.sgType = signalTypeSine; p.level = 0.5; p.frequency = 1000.0; p.repeatIntervalSec = 1.0; change (p); };
    };

    const auto pulse = [] (double interval)
    {
        return [=] (SignalGeneratorParameter& p) { p.sgType = signalTypePulse; p.level = 0.5; p.repeatIntervalSec = interval; };
    };

    const Case cases[] = {
        { "NaN frequency", sine ([=] (auto& p) { p.frequency = nan; }), {} },
        { "infinite frequency", sine ([=] (auto& p) { p.frequency = inf; }), {} },
        { "negative frequency", sine ([] (auto& p) { p.frequency = -5.0; }), {} },
        { "zero frequency", sine ([] (auto& p) { p.frequency = 0.0; }), {} },
        { "huge frequency plays at half the rate", sine ([] (auto& p) { p.frequency = 1.0e300; }), sine ([=] (auto& p) { p.frequency = fs / 2.0; }) },
        { "frequency above half the rate plays at half the rate", sine ([] (auto& p) { p.frequency = 30000.0; }), sine ([=] (auto& p) { p.frequency = fs / 2.0; }) },
        { "NaN level", sine ([=] (auto& p) { p.level = nan; }), {} },
        { "infinite level", sine ([=] (auto& p) { p.level = -inf; }), {} },
        { "huge level plays at level 1", sine ([] (auto& p) { p.level = 1.0e300; }), sine ([] (auto& p) { p.level = 1.0; }) },
        { "negative level is silent", sine ([] (auto& p) { p.level = -2.0; }), sine ([] (auto& p) { p.level = 0.0; }) },
        { "NaN interval", sine ([=] (auto& p) { p.repeatIntervalSec = nan; }), {} },
        { "infinite pulse interval", pulse (inf), {} },
        { "huge pulse interval: one pulse", pulse (1.0e300), pulse (1000.0) },
        { "zero pulse interval: a pulse every sample", pulse (0.0), pulse (1.0 / fs) },
        { "negative pulse interval: a pulse every sample", pulse (-3.0), pulse (1.0 / fs) },
        { "NaN noise level", [=] (auto& p) { p.sgType = signalTypeWhiteNoise; p.level = nan; }, {} },
        { "NaN two-step frequency", [=] (auto& p) { p.sgType = signalTypeTwoStepSine; p.frequency = nan; }, {} },
        { "NaN level on the exponential chirp, which ignores it",
          [=] (auto& p) { p.sgType = signalTypeExpChirp; p.level = nan; }, [] (auto& p) { p.sgType = signalTypeExpChirp; p.level = 0.01; } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);

        // Each case is run both as Port 1 (writing) and as Port 2 (adding onto input).
        for (const auto add : { false, true })
        {
            Port port (fs);
            testCase.untrusted (port.record);
            port.generator.restart();
            const auto out = GeneratorRender::render (port.generator, 2, numSamples, add, input);

            // Checked for every case before anything else: no NaN or infinity may reach the block.
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < numSamples; ++n)
                    ASSERT_TRUE (std::isfinite (out.getSample (c, n)));

            if (! testCase.sameAs)
            {
                // A refused port 1 writes 0, while a refused port 2 leaves the input 0.25 as it
                // was.
                const auto refused = add ? input : 0.0f;   // port 1 silent, port 2 adds nothing

                for (int c = 0; c < 2; ++c)
                    for (int n = 0; n < numSamples; ++n)
                        ASSERT_EQ (out.getSample (c, n), refused) << "add " << add << " sample " << n;

                continue;
            }

            // Uses ASSERT_EQ rather than a tolerance, so a clamped value must give exactly the
            // reference output. For example, 30000 Hz must render bit for bit as 24000 Hz, and an
            // interval of 1e300 s as 1000 s, which is one pulse within these 4800 samples.
            Port reference (fs);
            testCase.sameAs (reference.record);
            reference.generator.restart();
            const auto expected = GeneratorRender::render (reference.generator, 2, numSamples, add, input);

            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < numSamples; ++n)
                    ASSERT_EQ (out.getSample (c, n), expected.getSample (c, n)) << "add " << add << " sample " << n;
        }
    }
}

TEST (SignalGenerator, OddSampleRatesAreIgnored)
{
    for (const auto rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), 1.0e12 })
    {
        SCOPED_TRACE (rate);
        Port port (48000.0);
        // Each of these rates must leave the earlier 48000 Hz preparation in force, so the sine
        // below is checked against 48 kHz.
        port.generator.prepareToPlay (rate);
        port.record.sgType = signalTypeSine;
        port.record.level = 1.0;
        port.generator.restart();

        const auto out = GeneratorRender::render (port.generator, 1, 480);

        for (int n = 0; n < 480; ++n)
            ASSERT_NEAR (out.getSample (0, n), 0.5 * std::sin (2.0 * pi * 1000.0 * n / 48000.0), 1e-6) << n;
    }
}

TEST (SignalGenerator, ReconfigureResetsOnlyWhatChanged)
{
    constexpr double fs = 48000.0;

    struct Case
    {
        const char* name;
        // Applied to a copy, so the generator sees both the old record and the new one in
        // reconfigure.
        std::function<void (SignalGeneratorParameter&)> publish;   // applied to a copy of the sine record
        std::function<double (int n)> after;                       // the 480 samples after the change
    };

    const Case cases[] = {
        { "same type: the sine runs on", [] (auto&) {}, [] (int n) { return sineAt (480 + n); } },
        { "new level, same type: runs on at the new level", [] (auto& p) { p.level = 0.4; },
          [] (int n) { return 0.2 * std::sin (2.0 * pi * 1000.0 * (480 + n) / 48000.0); } },
        { "new type: starts from phase 0", [] (auto& p) { p.sgType = signalTypeTwoStepSine; p.burstOn1PeriodSec = 6.0; },
          [] (int n) { return sineAt (n); } },
        { "file type without a file name: silent", [] (auto& p) { p.sgType = signalTypeFile; }, [] (int) { return 0.0; } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        Port port (fs);
        setSine (port.record);
        port.generator.restart();
        // Advances the sine by 480 samples. A reconfigure that keeps the phase must then continue
        // from sample 480.
        GeneratorRender::render (port.generator, 1, 480);

        auto incoming = port.record;
        testCase.publish (incoming);
        port.generator.reconfigure (incoming);
        port.record = incoming;   // the pre instance copies the record after reconfiguring

        const auto out = GeneratorRender::render (port.generator, 1, 480);

        for (int n = 0; n < 480; ++n)
            ASSERT_NEAR (out.getSample (0, n), testCase.after (n), 1e-6) << n;
    }
}
