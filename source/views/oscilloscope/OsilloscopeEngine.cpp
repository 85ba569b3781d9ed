/*
 * Runs the acquisition and answers the painter's reads. processFifo takes four-channel blocks
 * (processed left and right, then bypassed left and right, in processSample's argument order) and
 * hands each frame to processSample. processSample ends a due sweep, lets the trigger start the
 * next one, and calls record and summarise for the set being written. endSweep swaps the sets
 * under sweepLock and carries the rounding of the sweep length. readRunExtremes serves long runs
 * from the per-block summaries, which summarise keeps exact while a block is half rewritten.
 */
#include "OsilloscopeEngine.h"
#include "views/AnalysisValues.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
    // Mid is the average and Side the plain difference, not halved: left 0.5 and right 0.25 give
    // Mid 0.375 and Side 0.25. An unknown target records silence.
    float combine (int target, float left, float right) noexcept
    {
        switch (target)
        {
            case analysisTargetMid:   return (left + right) / 2.0f;
            case analysisTargetLeft:  return left;
            case analysisTargetRight: return right;
            case analysisTargetSide:  return left - right;
            default:                  return 0.0f;
        }
    }

    // The layout is set-major, then signal: set 1, signal 0 starts at 2 x traceLength = 2304000.
    size_t traceOffset (int set, int signal) noexcept
    {
        return (size_t) (set * 2 + signal) * (size_t) OsilloscopeEngine::traceLength;
    }

    // Starts each column's min and max from the extremes, so that samples beyond full
    // scale are recorded as they are.
    constexpr ScopeColumn emptyRunningColumn { std::numeric_limits<float>::infinity(),
                                               -std::numeric_limits<float>::infinity() };

    // The same layout as the traces, in steps of columnCount.
    size_t columnOffset (int set, int signal) noexcept
    {
        return (size_t) (set * 2 + signal) * (size_t) OsilloscopeEngine::columnCount;
    }

    constexpr int numSummaryCurves = 3;

    // Three curves per set: set 1, differenceCurve starts at (3 + 2) x 36000 = 180000, since
    // summaryCount is 1152000 / 32.
    size_t summaryOffset (int set, int curve) noexcept
    {
        return (size_t) (set * numSummaryCurves + curve) * (size_t) OsilloscopeEngine::summaryCount;
    }

    // summaryCount is a truncating division; a remainder would leave the last samples of a trace
    // in no block.
    static_assert (OsilloscopeEngine::traceLength % OsilloscopeEngine::summaryLength == 0, "summaries cover whole traces");

    /** Asks for memory ahead of its use; reading it stays an atomic load. Inlined by
        force: GCC takes a call holding only a prefetch for one without effect and drops it. */
    forcedinline void prefetch (const void* address) noexcept
    {
       #if defined (__GNUC__) || defined (__clang__)
        __builtin_prefetch (address);
       #else
        juce::ignoreUnused (address);
       #endif
    }
}

OsilloscopeEngine::OsilloscopeEngine (SandwichParameterForSerialization& settingsToUse, AudioFifoBuffer& scopeFifo)
    : settings (settingsToUse),
      fifo (scopeFifo),
      traces (new RelaxedAtomic<float>[4 * (size_t) traceLength]),
      columns (new RelaxedAtomic<ScopeColumn>[4 * (size_t) columnCount]),
      summaries (new RelaxedAtomic<SampleExtremes>[2 * numSummaryCurves * (size_t) summaryCount])
{
    // Without this, the first column would also take in whatever the running columns held before
    // the first sample.
    std::fill (std::begin (runningColumns), std::end (runningColumns), emptyRunningColumn);

    // The traces start as zeros.
    std::fill_n (summaries.get(), 2 * numSummaryCurves * (size_t) summaryCount, SampleExtremes { 0.0f, 0.0f });
}

//==============================================================================
int OsilloscopeEngine::samplesPerColumnFor (double rate) noexcept
{
    // The first divisor that lasts over 2 ms: at 44100 Hz it needs i > 88.2, and 89 does not
    // divide 2^10 x 3^2 x 5^3, but 90 does. A rate of 0 gives infinity and so 1.
    for (int i = 1; i <= traceLength; ++i)
        if (traceLength % i == 0 && (float) (i / rate) > 0.002f)
            return i;

    // Reached only at rates so high that even traceLength samples last under 2 ms.
    return 1;
}

void OsilloscopeEngine::setSampleRate (double newSampleRate) noexcept
{
    if (! std::isfinite (newSampleRate) || newSampleRate < 0.0)
        return;

    // Set before the rate, so a worker that sees the new rate already has its column length.
    samplesPerColumn = samplesPerColumnFor (newSampleRate);
    sampleRate = newSampleRate;
}

//==============================================================================
float OsilloscopeEngine::getTraceSample (int set, int signal, int index) const noexcept
{
    // The index must lie in 0 to traceLength - 1, and set and signal must be 0 or 1.
    return getTrace (set, signal)[index];
}

const RelaxedAtomic<float>* OsilloscopeEngine::getTrace (int set, int signal) const noexcept
{
    return traces.get() + traceOffset (set, signal);
}

ScopeColumn OsilloscopeEngine::getColumn (int set, int signal, int index) const noexcept
{
    return columns[columnOffset (set, signal) + (size_t) index];
}

const RelaxedAtomic<SampleExtremes>* OsilloscopeEngine::getSummaries (int set, int curve) const noexcept
{
    return summaries.get() + summaryOffset (set, curve);
}

void OsilloscopeEngine::readRunExtremes (int set, int length, int runLength, std::vector<SampleExtremes> (&extremes)[3]) const
{
    // Clamped so that runs never reach past the trace. A runLength of 0 or below counts as 1.
    length = juce::jlimit (0, traceLength, length);
    runLength = std::max (1, runLength);
    // Ceiling division: a length of 100 with runs of 32 gives 4 runs, the last holding 4 samples.
    const auto numRuns = (length + runLength - 1) / runLength;

    for (auto& curve : extremes)
        curve.assign ((size_t) numRuns, {});

    const auto* processed = getTrace (set, processedSignal);
    const auto* bypassed = getTrace (set, bypassedSignal);
    const RelaxedAtomic<SampleExtremes>* blocks[numSummaryCurves] = { getSummaries (set, processedSignal),
                                                                      getSummaries (set, bypassedSignal),
                                                                      getSummaries (set, differenceCurve) };

    // Both work on copies of the extremes, which the compiler keeps in registers.
    const auto addSamples = [&] (SampleExtremes* e, int from, int to)
    {
        // The copies are written back at the end, so callers see only the final extremes.
        auto p = e[0], b = e[1], d = e[2];

        for (int j = from; j < to; ++j)
        {
            const auto pj = processed[j].get();
            const auto bj = bypassed[j].get();
            p.add (pj);
            b.add (bj);
            d.add (pj - bj);
        }

        e[0] = p;
        e[1] = b;
        e[2] = d;
    };

    const auto addBlocks = [&] (SampleExtremes* e, int from, int to)
    {
        for (int c = 0; c < numSummaryCurves; ++c)
        {
            auto curve = e[c];

            for (int i = from; i < to; ++i)
                curve = curve.merged (blocks[c][i]);

            e[c] = curve;
        }
    };

    // Runs lie kilobytes apart in the traces: the block where a run a few runs ahead
    // starts is fetched while this one is summed up.
    constexpr int fetchAhead = 8;

    for (int k = 0; k < numRuns; ++k)
    {
        // The first run fetches runs 0 to 8. Each later run k fetches only run k + 8, so every run
        // is fetched once, ahead of its use.
        for (auto ahead = k == 0 ? 0 : k + fetchAhead; ahead <= k + fetchAhead && ahead < numRuns; ++ahead)
        {
            // This rounds down to the start of a block: run 3 of length 100 starts at 300, in the
            // block that starts at 288.
            const auto first = ahead * runLength / summaryLength * summaryLength;

            for (const auto* trace : { processed, bypassed })
            {
                prefetch (trace + first);
                prefetch (trace + first + summaryLength - 1);
            }
        }

        // Only the samples at the run's two ends, outside its whole blocks, are read
        // one by one.
        const auto start = k * runLength;
        const auto end = std::min (length, start + runLength);
        // firstBlock rounds up and endBlock down. For start 100 and end 200, samples 100 to 127
        // are read singly, then blocks 4 and 5 (128 to 191), then samples 192 to 199 singly.
        const auto firstBlock = (start + summaryLength - 1) / summaryLength;
        const auto endBlock = end / summaryLength;
        SampleExtremes e[numSummaryCurves];

        if (firstBlock < endBlock)
        {
            addSamples (e, start, firstBlock * summaryLength);
            addBlocks (e, firstBlock, endBlock);
            addSamples (e, endBlock * summaryLength, end);
        }
        else
        {
            // The run holds no whole block, so every sample is read.
            addSamples (e, start, end);
        }

        for (int c = 0; c < numSummaryCurves; ++c)
            extremes[c][(size_t) k] = e[c];
    }
}

float OsilloscopeEngine::getIoSample (int signal, int index) const noexcept
{
    // The signal must be 0 or 1 and the index 0 to ioRingLength - 1. getIoRingIndex gives the slot
    // to be written next, so the oldest sample.
    return ioRing[signal][index];
}

//==============================================================================
const ModeDependentParameter& OsilloscopeEngine::currentModeParameters() const noexcept
{
    return settings.currentModeParameters();
}

double OsilloscopeEngine::usableShowRange (double stored) noexcept
{
    // A stored range that is not a number would become an undefined sweep length.
    if (std::isfinite (stored))
        showRangeSec = juce::jlimit (minShowRangeSec, maxShowRangeSec, stored);

    // A non-finite value keeps the last usable range. A finite one is clamped to 1 ms to 6 s, so a
    // stored 10 gives 6.
    return showRangeSec;
}

double OsilloscopeEngine::usableSampleRate() noexcept
{
    // The editor writes the rate as it is; one that is not a number, negative, or far
    // beyond audio rates would make the sweep length undefined.
    if (const auto rate = sampleRate.get(); rate >= 0.0 && rate <= maxSampleRate)
        lastSampleRate = rate;

    // A NaN fails both comparisons, so the last usable rate is kept.
    return lastSampleRate;
}

void OsilloscopeEngine::processFifo()
{
    if (! viewVisible)
        return;

    // The settings are read once per pass. Over 0.1 s at 44100 Hz, a sweep lasts 4410 samples.
    const auto& mode = currentModeParameters();
    const PassSettings pass { mode,
                              (int) std::round (usableSampleRate() * usableShowRange (mode.scopeShowRangeSec)),
                              mode.scopeEdgeTriggerThreshold.get(),
                              mode.scopeTriggerMode.get() };

    float block[4][blockLength];
    float* channels[] = { block[0], block[1], block[2], block[3] };

    // The loop ends at the first read that does not return a whole block.
    while (fifo.read (channels, 4, blockLength) == blockLength)
    {
        for (int i = 0; i < blockLength; ++i)
            processSample (pass, block[0][i], block[1][i], block[2][i], block[3][i]);

        // Raised after the writes, so that the painter that takes a flag sees them.
        if (std::exchange (shownSetWritten, false))
            shownSetChanged = true;

        // Every sample enters the ring, so each block changes it.
        ioRingChanged = true;
    }
}

bool OsilloscopeEngine::triggerFires (int triggerMode, float threshold, float sample) const noexcept
{
    // Comparisons with NaN are false: a NaN sample never fires.
    switch (triggerMode)
    {
        case triggerModeNone:         return true;
        // Fires on a crossing: with threshold 0.5, a previous 0.4 and a sample 0.6 fire, but a
        // previous 0.5 does not.
        case triggerModeEdgeUpward:   return sample >= threshold && threshold > previousTriggerSample;
        case triggerModeEdgeDownward: return sample <= threshold && previousTriggerSample > threshold;
        // zeroRunLength > 2 means at least three zero samples came just before the first non-zero
        // one.
        case triggerModeFirstNonZero: return std::abs (sample) > 0.0f && zeroRunLength > minimumZeroRun;
        default:                      return false;
    }
}

void OsilloscopeEngine::endSweep (const ModeDependentParameter& mode, int rangeSamples)
{
    const std::lock_guard lock (sweepLock);

    // The incremental display keeps writing the shown set, so there is nothing to swap.
    if (! mode.incrementalDisplayMode)
    {
        frontSet = 1 - frontSet;
        shownSetWritten = true;
    }

    // The sweep waits for the trigger again. The length carry and the position shift apply only to
    // the sweep in progress.
    writeIndex = waitingIndex;
    lengthCarry = 0;
    pendingShift = 0;

    // Carry the rounding error of the sweep length, so that the sweeps keep the exact
    // average length.
    lengthFraction += usableSampleRate() * usableShowRange (mode.scopeShowRangeSec) - rangeSamples;

    // At 44100 Hz and 12.3 ms, each sweep takes 542 samples and leaves 0.43. After three sweeps
    // the 1.29 sets a carry of 1, so the fourth sweep lasts 543 samples and 0.29 remains.
    if (lengthFraction >= 1.0)
    {
        lengthFraction -= 1.0;
        lengthCarry = 1;
    }

    if (lengthFraction <= -1.0)
    {
        lengthFraction += 1.0;
        lengthCarry = -1;
    }
}

void OsilloscopeEngine::record (int signal, int set, float value, bool closesColumn, int columnLength) noexcept
{
    auto& running = runningColumns[signal];
    running.min = std::min (value, running.min);
    running.max = std::max (value, running.max);

    // The write index never drops below 0 except at waitingIndex, which records nothing.
    if (writeIndex >= 0)
    {
        // At high rates a range of up to 6 s can outlast traceLength; samples past it are not
        // stored.
        if (writeIndex < traceLength)
            traces[traceOffset (set, signal) + (size_t) writeIndex] = value;

        // With columns of 1 or 2 samples, writeIndex / columnLength can pass columnCount (1152000
        // / 3 = 384000 is the limit).
        if (closesColumn && writeIndex / columnLength < columnCount)
            columns[columnOffset (set, signal) + (size_t) (writeIndex / columnLength)] = running;
    }

    // Columns follow the free-running counter, not the sweep.
    if (closesColumn)
        running = emptyRunningColumn;

    // The ring is written whether or not a sweep is in progress.
    ioRing[signal][ioRingIndex.get()] = value;
}

void OsilloscopeEngine::summarise (int set, float processed, float bypassed) noexcept
{
    const auto index = writeIndex / summaryLength;
    const auto offset = writeIndex % summaryLength;
    auto& block = summaryBlock;

    // A sweep writes a block from its start, one sample after the other; a block entered
    // elsewhere (the display switched sets mid-block) is taken up from what it holds.
    if (block.set != set || block.index != index || block.nextOffset != offset)
        startSummaryBlock (set, index, offset);

    const float values[numSummaryCurves] = { processed, bypassed, processed - bypassed };

    for (int c = 0; c < numSummaryCurves; ++c)
    {
        block.written[c].add (values[c]);
        // The block's extremes after this write: samples 0 to offset from written, and offset + 1
        // to the end from rest. rest[c][summaryLength] is empty, so the last sample merges
        // nothing.
        summaries[summaryOffset (set, c) + (size_t) index] = block.written[c].merged (block.rest[c][offset + 1]);
    }

    block.nextOffset = offset + 1;
}

// With offset 0, the usual start of a new block, written is empty and rest covers samples 1 to 31
// as the trace held them.
void OsilloscopeEngine::startSummaryBlock (int set, int index, int offset) noexcept
{
    auto& block = summaryBlock;
    block.set = set;
    block.index = index;

    const auto* processed = getTrace (set, processedSignal) + (size_t) index * summaryLength;
    const auto* bypassed = getTrace (set, bypassedSignal) + (size_t) index * summaryLength;

    for (int c = 0; c < numSummaryCurves; ++c)
    {
        block.written[c] = {};
        block.rest[c][summaryLength] = {};
    }

    for (int k = 0; k < offset; ++k)
    {
        const float values[numSummaryCurves] = { processed[k], bypassed[k], processed[k] - bypassed[k] };

        for (int c = 0; c < numSummaryCurves; ++c)
            block.written[c].add (values[c]);
    }

    // Built backwards, so that rest[k] covers samples k to summaryLength - 1. Entries at or below
    // offset are never read, since summarise reads only past it.
    for (int k = summaryLength - 1; k > offset; --k)
    {
        const float values[numSummaryCurves] = { processed[k], bypassed[k], processed[k] - bypassed[k] };

        for (int c = 0; c < numSummaryCurves; ++c)
        {
            block.rest[c][k] = block.rest[c][k + 1];
            block.rest[c][k].add (values[c]);
        }
    }
}

void OsilloscopeEngine::processSample (const PassSettings& pass, float processedLeft, float processedRight,
                                       float bypassedLeft, float bypassedRight) noexcept
{
    // Checked before the trigger, so a sweep that ends here can restart on this same sample. The
    // position shift moves the end by its sample count.
    if (writeIndex >= pendingShift + lengthCarry + pass.rangeSamples)
        endSweep (pass.mode, pass.rangeSamples);

    // Only a waiting sweep starts, so crossings within a sweep are ignored. With no trigger mode,
    // a sweep restarts as soon as the previous one ends.
    if (triggerFires (pass.triggerMode, pass.threshold, bypassedLeft) && writeIndex == waitingIndex)
        writeIndex = 0;

    previousTriggerSample = bypassedLeft;
    // It stops at minimumZeroRun + 1, enough for the test, and so never overflows.
    zeroRunLength = bypassedLeft == 0.0f ? std::min (zeroRunLength + 1, minimumZeroRun + 1) : 0;

    // The target is read per sample, so a change applies within a block.
    const auto target = settings.speAnaOscilloParameter.chmode.get();
    // In the normal display the worker writes the back set, which becomes visible at the swap.
    const auto writeSet = pass.mode.incrementalDisplayMode ? frontSet : 1 - frontSet;
    const auto columnLength = std::max (1, samplesPerColumn.get());
    const auto closesColumn = sampleCounter % columnLength == columnLength - 1;

    // The incremental display records into the set the painter shows.
    if (writeIndex >= 0 && writeSet == frontSet)
        shownSetWritten = true;

    const auto processed = combine (target, processedLeft, processedRight);
    const auto bypassed = combine (target, bypassedLeft, bypassedRight);
    record (processedSignal, writeSet, processed, closesColumn, columnLength);
    record (bypassedSignal, writeSet, bypassed, closesColumn, columnLength);

    if (writeIndex >= 0 && writeIndex < traceLength)
        summarise (writeSet, processed, bypassed);
    ioRingIndex = ioRingIndex.get() == ioRingLength - 1 ? 0 : ioRingIndex.get() + 1;

    // Position arrows; a load first keeps the read-modify-write off the common path.
    if (auto& shift = settings.speAnaOscilloParameter.horizontalShiftRequest; shift.load (std::memory_order_relaxed) != 0)
        pendingShift += shift.exchange (0);

    // The index stays at waitingIndex until a trigger sets it to 0.
    if (writeIndex != waitingIndex)
        ++writeIndex;

    // samplesPerColumnFor gives a divisor of traceLength, as does the initial 120 (1152000 / 120 =
    // 9600), so columns close in the same phase after the wrap.
    sampleCounter = sampleCounter + 1 == traceLength ? 0 : sampleCounter + 1;
}
