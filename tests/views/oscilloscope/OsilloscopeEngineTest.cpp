#include "support/AnalysisFrames.h"
#include "views/AnalysisValues.h"
#include "views/oscilloscope/OsilloscopeEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    // An oscilloscope engine whose processed left channel carries each frame's number
    // plus one (so 0 means "never written") and whose bypassed channels carry the
    // signal under test; the analysis target is the left channel.
    struct ScopeRig
    {
        ScopeRig (double rate, double rangeSec, int triggerMode, float threshold = 0.5f, bool incremental = false)
            : mode (settings.speAnaOscilloParameter.modes[analysisModeOscilloscope])
        {
            settings.analysisMode = analysisModeOscilloscope;
            settings.speAnaOscilloParameter.chmode = analysisTargetLeft;
            mode.scopeShowRangeSec = rangeSec;
            mode.scopeTriggerMode = triggerMode;
            mode.scopeEdgeTriggerThreshold = threshold;
            mode.incrementalDisplayMode = incremental;
            engine.setSampleRate (rate);
            engine.viewVisible = true;
        }

        // Feeds whole blocks; after each block, calls observe.
        void feed (const std::vector<float>& bypassed, const std::function<void()>& observe = {})
        {
            std::vector<float> numbers (bypassed.size()), silence (bypassed.size(), 0.0f);

            for (size_t i = 0; i < numbers.size(); ++i)
                numbers[i] = (float) (framesFed + (int) i + 1);

            AnalysisFrames { { numbers, silence, bypassed, bypassed } }.feed (fifo, [&]
            {
                engine.processFifo();

                if (observe)
                    observe();
            }, OsilloscopeEngine::blockLength);

            framesFed += (int) bypassed.size();
        }

        // The frame at which the sweep in a set started, or -1 when none was recorded.
        int sweepStart (int set)
        {
            const std::lock_guard lock (engine.sweepLock);
            return startIn (set);
        }

        int frontSweepStart()
        {
            const std::lock_guard lock (engine.sweepLock);
            return startIn (engine.getFrontSet());
        }

        int startIn (int set) const
        {
            return (int) engine.getTraceSample (set, OsilloscopeEngine::processedSignal, 0) - 1;
        }

        int frontSet()
        {
            const std::lock_guard lock (engine.sweepLock);
            return engine.getFrontSet();
        }

        SandwichParameterForSerialization settings;
        ModeDependentParameter& mode;
        AudioFifoBuffer fifo { 4 };
        OsilloscopeEngine engine { settings, fifo };
        int framesFed = 0;
    };

    std::vector<float> sine (int length, int period, int silentLead = 0)
    {
        std::vector<float> samples ((size_t) length, 0.0f);

        for (int n = silentLead; n < length; ++n)
            samples[(size_t) n] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * (n - silentLead) / period);

        return samples;
    }
}

TEST (OsilloscopeEngine, RaisesItsChangeFlagsForWhatThePainterShows)
{
    // 10 kHz and 100 ms: a sweep of 1000 samples. Untriggered, the first sweep starts
    // at sample 0 and ends in the second block; silence never meets an upward edge.
    struct Case { const char* name; bool incremental; int trigger; int blocks; bool shownSet, ring; };

    const Case cases[] = {
        { "nothing queued",                                 false, triggerModeNone,       0, false, false },
        { "a sweep recorded into the hidden set",           false, triggerModeNone,       1, false, true },
        { "a sweep end swaps the sets",                     false, triggerModeNone,       2, true,  true },
        { "the incremental display records into the shown", true,  triggerModeNone,       1, true,  true },
        { "a trigger not met records nothing",              true,  triggerModeEdgeUpward, 1, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopeRig rig (10000.0, 0.1, c.trigger, 0.5f, c.incremental);
        rig.engine.shownSetChanged = false;
        rig.engine.ioRingChanged = false;

        rig.feed (std::vector<float> ((size_t) (c.blocks * OsilloscopeEngine::blockLength), 0.0f));
        rig.engine.processFifo();

        EXPECT_EQ (rig.engine.shownSetChanged.load(), c.shownSet);
        EXPECT_EQ (rig.engine.ioRingChanged.load(), c.ring);
    }
}

TEST (OsilloscopeEngine, TriggerStartsSweepsOnAKnownSine)
{
    // 10 kHz, a sine of period 100 samples, threshold 0.5: sin rises through 0.5 between
    // samples 8 (0.482) and 9 (0.536) and falls through it between 41 and 42. 1024
    // frames are fed; the front set holds the last sweep that ended, at its start + R.
    struct Case { const char* name; int trigger; double range; int silentLead; int frontStart; };

    const Case cases[] = {
        { "none: back to back",                      triggerModeNone,          0.005, 0,  950 },    // 0, 50, ..., 950
        { "edge upward",                             triggerModeEdgeUpward,    0.005, 0,  909 },    // 9 + 100 k
        { "edge downward",                           triggerModeEdgeDownward,  0.005, 0,  942 },    // 42 + 100 k
        { "first non-zero after silence",            triggerModeFirstNonZero,  0.005, 10, 11 },     // sin(0) is still zero
        { "trigger during a sweep is ignored",       triggerModeEdgeUpward,    0.015, 0,  809 },    // 9, 209, ..., 809
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopeRig rig (10000.0, c.range, c.trigger);
        const auto signal = sine (1024, 100, c.silentLead);
        rig.feed (signal);

        const auto length = (int) std::round (10000.0 * c.range);
        ASSERT_EQ (rig.frontSweepStart(), c.frontStart);

        const std::lock_guard lock (rig.engine.sweepLock);
        const auto front = rig.engine.getFrontSet();

        for (int j = 0; j < length; ++j)
        {
            ASSERT_EQ (rig.engine.getTraceSample (front, OsilloscopeEngine::processedSignal, j), (float) (c.frontStart + j + 1)) << j;
            ASSERT_EQ (rig.engine.getTraceSample (front, OsilloscopeEngine::bypassedSignal, j), signal[(size_t) (c.frontStart + j)]) << j;
        }
    }

    // A trigger mode outside the table never fires: nothing is recorded or swapped.
    ScopeRig rig (10000.0, 0.005, 0);
    rig.feed (sine (1024, 100));
    EXPECT_EQ (rig.frontSet(), 1);
    EXPECT_EQ (rig.sweepStart (0), -1);
    EXPECT_EQ (rig.sweepStart (1), -1);
}

TEST (OsilloscopeEngine, TriggerConditionsAtTheirEdges)
{
    // Sweeps of one sample (1 ms at 1 kHz) alternate between the two sets, so the
    // front set holds the last firing sample and the other set the one before.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { const char* name; int trigger; float background; std::vector<float> sequence; int lastFire; int fireBefore; };

    // The sequence is placed at sample 100 of a block of the background value.
    const Case cases[] = {
        { "edge up: 0.2 then 0.25 fires",          triggerModeEdgeUpward,   0.0f,  { 0.2f, 0.25f, 0.25f }, 101, -1 },
        { "edge up: from 0.25 to 0.3 does not",    triggerModeEdgeUpward,   0.0f,  { 0.5f, 0.25f, 0.3f, 0.3f }, 100, -1 },
        { "edge down: 0.3 then 0.25 fires",        triggerModeEdgeDownward, 0.0f,  { 0.3f, 0.25f, 0.25f }, 101, -1 },
        { "first non-zero: two zeros are not enough", triggerModeFirstNonZero, 1.0f, { 0.0f, 0.0f, 0.5f }, -1, -1 },
        { "first non-zero: three zeros are",       triggerModeFirstNonZero, 1.0f,  { 0.0f, 0.0f, 0.0f, 0.5f }, 103, -1 },
        { "first non-zero: twice",                 triggerModeFirstNonZero, 1.0f,  { 0.0f, 0.0f, 0.0f, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f }, 108, 103 },
        { "a NaN never fires, nor its successor",  triggerModeEdgeUpward,   0.0f,  { nan, 0.5f, 0.0f, 0.5f, 0.5f }, 103, -1 },
        { "a NaN breaks a run of zeros",           triggerModeFirstNonZero, 1.0f,  { 0.0f, 0.0f, 0.0f, nan, 0.5f }, -1, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopeRig rig (1000.0, 0.001, c.trigger, 0.25f);
        std::vector<float> signal (512, c.background);
        std::copy (c.sequence.begin(), c.sequence.end(), signal.begin() + 100);
        std::fill (signal.begin() + 100 + (long) c.sequence.size(), signal.end(), c.sequence.back());
        rig.feed (signal);

        const auto front = rig.frontSet();
        EXPECT_EQ (rig.sweepStart (front), c.lastFire);
        EXPECT_EQ (rig.sweepStart (1 - front), c.fireBefore);
    }
}

TEST (OsilloscopeEngine, LengthCarryKeepsTheAverageSweepLength)
{
    // 0.1 s at 44100.5 Hz is 4410.05 samples: sweeps of 4410, and after every 20th
    // sweep end one of 4411 (the 21st, the 41st).
    ScopeRig rig (44100.5, 0.1, triggerModeNone);
    std::vector<int> starts;

    rig.feed (std::vector<float> (46 * 4411, 0.0f), [&]
    {
        const auto start = rig.frontSweepStart();

        if (start >= 0 && (starts.empty() || starts.back() != start))
            starts.push_back (start);
    });

    ASSERT_GE (starts.size(), 44u);

    for (size_t k = 0; k + 1 < starts.size(); ++k)
        EXPECT_EQ (starts[k + 1] - starts[k], k == 20 || k == 40 ? 4411 : 4410) << "sweep " << k;
}

TEST (OsilloscopeEngine, HorizontalShiftDelaysFollowingSweeps)
{
    struct Case { int trigger; int shift; int frontStart; };

    // 50-sample sweeps at 10 kHz. The shift is requested after the first block (512
    // frames), while the sweep of 500 to 549 is recorded; 2048 frames in all.
    const Case cases[] = {
        { triggerModeNone,       0,  1950 },
        { triggerModeNone,       7,  1957 },    // every later start moves by 7
        { triggerModeNone,      -20, 1980 },    // 530 + 50 k
        { triggerModeEdgeUpward, 7,  1909 },    // the next trigger starts the next sweep as before
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.trigger) + " shift " + juce::String (c.shift));
        ScopeRig rig (10000.0, 0.005, c.trigger);
        const auto signal = sine (2048, 100);
        rig.feed ({ signal.begin(), signal.begin() + 512 });
        rig.settings.speAnaOscilloParameter.horizontalShiftRequest += c.shift;
        rig.feed ({ signal.begin() + 512, signal.end() });

        EXPECT_EQ (rig.frontSweepStart(), c.frontStart);
        EXPECT_EQ (rig.settings.speAnaOscilloParameter.horizontalShiftRequest.load(), 0);
    }
}

TEST (OsilloscopeEngine, ColumnsFollowTheFreeRunningCounter)
{
    // At 10 kHz a column is 24 samples (the smallest divisor of 1152000 above 2 ms).
    // Sweeps start at 9 + 100 k and last 50 samples; columns close at frames 23 + 24 j,
    // so a sweep's column 0 also holds frames from before its trigger.
    ScopeRig rig (10000.0, 0.005, triggerModeEdgeUpward);
    ASSERT_EQ (rig.engine.samplesPerColumn.get(), 24);
    rig.feed (sine (1024, 100));
    ASSERT_EQ (rig.frontSweepStart(), 909);

    const std::lock_guard lock (rig.engine.sweepLock);
    const auto front = rig.engine.getFrontSet();
    const auto column = [&] (int index) { return rig.engine.getColumn (front, OsilloscopeEngine::processedSignal, index); };

    // Frames 888..911 close at write index 2, frames 912..935 at write index 26; the
    // column closing at frame 959 falls on the sweep end and is not stored.
    EXPECT_EQ (column (0).min, 889.0f);
    EXPECT_EQ (column (0).max, 912.0f);
    EXPECT_EQ (column (1).min, 913.0f);
    EXPECT_EQ (column (1).max, 936.0f);
    EXPECT_TRUE (column (2).isEmpty());

    // The ring holds the last 1000 combined samples, oldest at the write position.
    for (int j = 0; j < OsilloscopeEngine::ioRingLength; ++j)
    {
        const auto index = (rig.engine.getIoRingIndex() + j) % OsilloscopeEngine::ioRingLength;
        ASSERT_EQ (rig.engine.getIoSample (OsilloscopeEngine::processedSignal, index), (float) (24 + j + 1)) << j;
    }
}

TEST (OsilloscopeEngine, ColumnsRecordSamplesBeyondFullScale)
{
    // Four 24-sample columns per 96-sample sweep at 10 kHz, the same in every sweep;
    // each column ramps between its low and its high value.
    struct Column { float low, high; };
    const Column columns[] = { { 1.5f, 2.0f }, { -2.0f, -1.5f }, { 0.25f, 0.5f }, { -3.0f, 3.0f } };

    std::vector<float> processed (512);

    for (size_t n = 0; n < processed.size(); ++n)
    {
        const auto& c = columns[(n / 24) % 4];
        processed[n] = c.low + (c.high - c.low) * (float) (n % 24) / 23.0f;
    }

    ScopeRig rig (10000.0, 0.0096, triggerModeNone);
    const std::vector<float> silence (512, 0.0f);
    AnalysisFrames { { processed, silence, silence, silence } }.feed (rig.fifo, [&] { rig.engine.processFifo(); }, 512);

    const std::lock_guard lock (rig.engine.sweepLock);

    for (int i = 0; i < 4; ++i)
    {
        const auto column = rig.engine.getColumn (rig.engine.getFrontSet(), OsilloscopeEngine::processedSignal, i);
        EXPECT_EQ (column.min, columns[i].low) << "column " << i;
        EXPECT_EQ (column.max, columns[i].high) << "column " << i;
    }
}

TEST (OsilloscopeEngine, IncrementalDisplayOverwritesTheFrontSet)
{
    // Free-running 50-sample sweeps into the shown set: after 1024 frames the sweep of
    // 1000 is at index 24; beyond it the picture still shows the sweep of 950.
    ScopeRig rig (10000.0, 0.005, triggerModeNone, 0.5f, true);
    rig.feed (std::vector<float> (1024, 0.0f));

    const std::lock_guard lock (rig.engine.sweepLock);
    EXPECT_EQ (rig.engine.getFrontSet(), 1);

    for (int j = 0; j < 50; ++j)
        EXPECT_EQ (rig.engine.getTraceSample (1, OsilloscopeEngine::processedSignal, j), (float) ((j < 24 ? 1000 : 950) + j + 1)) << j;
}

TEST (OsilloscopeEngine, SamplesPerColumnForUsualRates)
{
    struct Case { double rate; int samples; };
    const Case cases[] = {
        { 44100.0, 90 }, { 48000.0, 100 }, { 88200.0, 180 }, { 96000.0, 200 }, { 192000.0, 400 },
        { 22050.0, 45 }, { 0.0, 1 }, { -44100.0, 1 }, { std::numeric_limits<double>::quiet_NaN(), 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (OsilloscopeEngine::samplesPerColumnFor (c.rate), c.samples) << c.rate;

    // The editor's setter: samples per column first, then the rate; unusable rates are
    // skipped.
    SandwichParameterForSerialization settings;
    AudioFifoBuffer fifo (4);
    OsilloscopeEngine engine (settings, fifo);
    engine.setSampleRate (48000.0);
    EXPECT_EQ (engine.samplesPerColumn.get(), 100);
    engine.setSampleRate (std::numeric_limits<double>::infinity());
    engine.setSampleRate (-1.0);
    EXPECT_EQ (engine.sampleRate.get(), 48000.0);
    EXPECT_EQ (engine.samplesPerColumn.get(), 100);
}

TEST (OsilloscopeEngine, ReadsWholeBlocksOnlyAndNothingWhileHidden)
{
    struct Case { bool visible; int queued; int left; };
    const Case cases[] = { { true, 511, 511 }, { true, 1023, 511 }, { true, 1536, 0 }, { false, 1536, 1536 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.queued) + (c.visible ? " visible" : " hidden"));
        ScopeRig rig (48000.0, 0.1, triggerModeNone);
        rig.engine.viewVisible = c.visible;

        const std::vector<float> samples ((size_t) c.queued, 0.25f);
        const float* channels[] = { samples.data(), samples.data(), samples.data(), samples.data() };
        rig.fifo.write (channels, 4, c.queued, false);
        rig.engine.processFifo();
        EXPECT_EQ (rig.fifo.getNumReady(), c.left);
    }
}

TEST (OsilloscopeEngine, StoredSettingsAreClampedWhereUsed)
{
    // Sweep lengths at 10 kHz in free run; a range that is not finite keeps the last
    // usable one (0.1 s before any).
    struct Case { const char* name; double range; int length; };
    const Case cases[] = {
        { "usual",           0.05,  500 },
        { "zero",            0.0,   10 },
        { "negative",        -1.0,  10 },
        { "beyond six s",    100.0, 60000 },
        { "not a number",    std::numeric_limits<double>::quiet_NaN(), 1000 },
        { "infinite",        std::numeric_limits<double>::infinity(), 1000 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopeRig rig (10000.0, c.range, triggerModeNone);
        rig.feed (std::vector<float> ((size_t) (3 * c.length + 1024), 0.0f));

        // The sweep after the shown one started right at its end, into the other set.
        const auto front = rig.frontSet();
        EXPECT_EQ (rig.sweepStart (1 - front) - rig.sweepStart (front), c.length);
    }

    // The editor writes the rate directly: one that is not usable keeps the last
    // usable rate's sweep length (0.05 s at 10 kHz).
    for (const auto rate : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -48000.0, 1.0e300 })
    {
        SCOPED_TRACE (rate);
        ScopeRig rig (10000.0, 0.05, triggerModeNone);
        rig.feed (std::vector<float> (OsilloscopeEngine::blockLength, 0.0f));
        rig.engine.sampleRate = rate;
        rig.feed (std::vector<float> ((size_t) (3 * 500 + 1024), 0.0f));

        const auto front = rig.frontSet();
        EXPECT_EQ (rig.sweepStart (1 - front) - rig.sweepStart (front), 500);
    }

    // Samples per column below 1 count as 1: every sample closes its own column.
    ScopeRig rig (10000.0, 0.005, triggerModeNone);
    rig.engine.samplesPerColumn = 0;
    rig.feed (std::vector<float> (512, 0.0f));
    const std::lock_guard lock (rig.engine.sweepLock);
    const auto column = rig.engine.getColumn (rig.engine.getFrontSet(), OsilloscopeEngine::processedSignal, 3);
    EXPECT_EQ (column.min, column.max);
    EXPECT_EQ (column.min, rig.engine.getTraceSample (rig.engine.getFrontSet(), OsilloscopeEngine::processedSignal, 3));
}

TEST (OsilloscopeEngine, TriggerFollowsTheRawBypassedLeftChannel)
{
    // With the side signal (L - R) of identical channels, both traces are silent, yet
    // the sine on the bypassed left channel still triggers the sweeps.
    ScopeRig rig (10000.0, 0.005, triggerModeEdgeUpward);
    rig.settings.speAnaOscilloParameter.chmode = analysisTargetSide;

    const auto signal = sine (512, 100);
    AnalysisFrames { { signal, signal, signal, signal } }.feed (rig.fifo, [&] { rig.engine.processFifo(); }, 512);

    const std::lock_guard lock (rig.engine.sweepLock);
    EXPECT_EQ (rig.engine.getFrontSet(), 0);    // five sweeps ended (9 to 459): the sets swapped

    for (int j = 0; j < 50; ++j)
        for (int signalIndex : { 0, 1 })
            ASSERT_EQ (rig.engine.getTraceSample (rig.engine.getFrontSet(), signalIndex, j), 0.0f);
}

TEST (OsilloscopeEngine, RunExtremesAreThoseOfTheStoredSamples)
{
    // Whatever the sweeps left in a set (a sweep end inside a block, a write head
    // inside a block with older samples after it, a set entered mid-block), the extremes
    // of any run are those of the samples the set holds, not-a-number passed over.
    const auto notANumber = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* name;
        double range;
        bool incremental;
        std::function<void (ScopeRig&, const std::vector<float>&)> run;
    };

    const auto feedAll = [] (ScopeRig& rig, const std::vector<float>& signal) { rig.feed (signal); };
    const auto feedHalves = [] (const std::function<void (ScopeRig&)>& between)
    {
        return [between] (ScopeRig& rig, const std::vector<float>& signal)
        {
            const auto half = signal.begin() + (std::ptrdiff_t) signal.size() / 2;
            rig.feed ({ signal.begin(), half });
            between (rig);
            rig.feed ({ half, signal.end() });
        };
    };

    const Case cases[] = {
        { "sweeps of 53 or 54 samples",            0.00533, false, feedAll },
        { "write head inside a block",             0.005,   true,  feedAll },
        { "range shortened to 45 samples",         0.02,    false, feedHalves ([] (ScopeRig& rig) { rig.mode.scopeShowRangeSec = 0.0045; }) },
        { "incremental display switched mid-sweep", 0.005,  false, feedHalves ([] (ScopeRig& rig) { rig.mode.incrementalDisplayMode = true; }) },
    };

    juce::Random random (11);
    std::vector<float> bypassed (3072);

    for (auto& b : bypassed)
        b = random.nextFloat() * 2.0f - 1.0f;

    for (size_t i = 0; i < bypassed.size(); i += 7)
        bypassed[i] = notANumber;

    std::fill_n (bypassed.begin() + 1500, 40, notANumber);   // a whole block and more

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ScopeRig rig (10000.0, c.range, triggerModeNone, 0.5f, c.incremental);
        c.run (rig, bypassed);

        const std::lock_guard lock (rig.engine.sweepLock);

        for (const auto set : { 0, 1 })
        {
            for (const auto length : { 37, 200, 4096 })
            {
                for (const auto runLength : { 1, 31, 32, 33, 64, 100, 333 })
                {
                    SCOPED_TRACE ("set " + std::to_string (set) + ", length " + std::to_string (length)
                                  + ", runs of " + std::to_string (runLength));

                    std::vector<SampleExtremes> extremes[3];
                    rig.engine.readRunExtremes (set, length, runLength, extremes);
                    const auto numRuns = (length + runLength - 1) / runLength;

                    for (const auto& curve : extremes)
                        ASSERT_EQ ((int) curve.size(), numRuns);

                    for (int k = 0; k < numRuns; ++k)
                    {
                        for (int curve = 0; curve < 3; ++curve)
                        {
                            std::vector<float> values;

                            for (int j = k * runLength; j < std::min (length, (k + 1) * runLength); ++j)
                            {
                                const auto p = rig.engine.getTraceSample (set, OsilloscopeEngine::processedSignal, j);
                                const auto b = rig.engine.getTraceSample (set, OsilloscopeEngine::bypassedSignal, j);
                                const auto v = curve == 0 ? p : curve == 1 ? b : p - b;

                                if (! std::isnan (v))
                                    values.push_back (v);
                            }

                            const auto& e = extremes[curve][(size_t) k];

                            if (values.empty())
                            {
                                ASSERT_TRUE (e.isEmpty()) << "run " << k << ", curve " << curve;
                            }
                            else
                            {
                                ASSERT_EQ (e.lo, *std::min_element (values.begin(), values.end())) << "run " << k << ", curve " << curve;
                                ASSERT_EQ (e.hi, *std::max_element (values.begin(), values.end())) << "run " << k << ", curve " << curve;
                            }
                        }
                    }
                }
            }
        }
    }
}
