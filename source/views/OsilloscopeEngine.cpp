/*
 * Records the scope's signals. processFifo drains the FIFO in blocks of four channels: processed
 * left and right, then bypassed left and right. processSample folds each pair into one value per
 * signal and stores it three ways: in a trace set at the sweep position, as min/max columns, and
 * in the IO ring. A sweep waits at waitingIndex until the trigger fires on the bypassed left
 * sample, then advances one sample at a time until it reaches its length. At that point endSweep,
 * under sweepLock, swaps the front and back sets, or keeps writing the front set in incremental
 * mode.
 */
#include "OsilloscopeEngine.h"
#include "AnalysisValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // Folds a stereo pair into the one value shown for the chosen target. Mid averages and side
    // subtracts, so left 0.6 and right 0.2 give 0.4 for both. An unknown target records silence.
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

    // Traces lie set by set, each set holding both signals in turn. Set 1, signal 0 starts at 2 ×
    // traceLength, matching the allocation of 4 × traceLength for two sets of two signals.
    size_t traceOffset (int set, int signal) noexcept
    {
        return (size_t) (set * 2 + signal) * (size_t) OsilloscopeEngine::traceLength;
    }

    // Starts each column's min and max from the extremes, so that samples beyond full
    // scale are recorded as they are.
    constexpr ScopeColumn emptyRunningColumn { std::numeric_limits<float>::infinity(),
                                               -std::numeric_limits<float>::infinity() };

    // The same layout as traceOffset, counted in columnCount units.
    size_t columnOffset (int set, int signal) noexcept
    {
        return (size_t) (set * 2 + signal) * (size_t) OsilloscopeEngine::columnCount;
    }
}

OsilloscopeEngine::OsilloscopeEngine (SandwichParameterForSerialization& settingsToUse, AudioFifoBuffer& scopeFifo)
    : settings (settingsToUse),
      fifo (scopeFifo),
      traces (new RelaxedAtomic<float>[4 * (size_t) traceLength]),
      columns (new RelaxedAtomic<ScopeColumn>[4 * (size_t) columnCount])
{
    // Every running column starts empty, so its first sample sets both its min and max.
    std::fill (std::begin (runningColumns), std::end (runningColumns), emptyRunningColumn);
}

//==============================================================================
int OsilloscopeEngine::samplesPerColumnFor (double rate) noexcept
{
    // Picks the smallest divisor of traceLength that lasts more than 2 ms. Columns then tile the
    // trace evenly, and the sample counter, which wraps at traceLength, always wraps on a column
    // boundary. At 48000 Hz a column needs more than 96 samples. A rate of 0 makes every duration
    // infinite, so 1 is chosen.
    for (int i = 1; i <= traceLength; ++i)
        if (traceLength % i == 0 && (float) (i / rate) > 0.002f)
            return i;

    // Reached only when no divisor, not even traceLength itself, lasts 2 ms.
    return 1;
}

void OsilloscopeEngine::setSampleRate (double newSampleRate) noexcept
{
    // NaN and negative rates leave both the column length and the rate unchanged; a rate of 0
    // passes.
    if (! std::isfinite (newSampleRate) || newSampleRate < 0.0)
        return;

    samplesPerColumn = samplesPerColumnFor (newSampleRate);
    sampleRate = newSampleRate;
}

//==============================================================================
float OsilloscopeEngine::getTraceSample (int set, int signal, int index) const noexcept
{
    // index must lie below traceLength; the column and IO reads below have the same rule against
    // their own lengths.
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

float OsilloscopeEngine::getIoSample (int signal, int index) const noexcept
{
    return ioRing[signal][index];
}

//==============================================================================
const ModeDependentParameter& OsilloscopeEngine::currentModeParameters() const noexcept
{
    const auto mode = settings.analysisMode.get();
    // A stored mode outside the known range falls back to the first mode's parameters.
    return *settings.speAnaOscilloParameter.modeParameters[juce::isPositiveAndBelow (mode, (int) numAnalysisModes) ? mode : 0];
}

// Caches the last usable range. A non-finite value keeps the previous one, and a finite one is
// clamped into the engine's limits.
double OsilloscopeEngine::usableShowRange (double stored) noexcept
{
    // A stored range that is not a number would become an undefined sweep length.
    if (std::isfinite (stored))
        showRangeSec = juce::jlimit (minShowRangeSec, maxShowRangeSec, stored);

    return showRangeSec;
}

double OsilloscopeEngine::usableSampleRate() noexcept
{
    // The editor writes the rate as it is; one that is not a number, negative, or far
    // beyond audio rates would make the sweep length undefined.
    if (const auto rate = sampleRate.get(); rate >= 0.0 && rate <= maxSampleRate)
        lastSampleRate = rate;

    // NaN fails both comparisons, so it also keeps the last accepted rate.
    return lastSampleRate;
}

void OsilloscopeEngine::processFifo()
{
    // While the view is hidden, this pass consumes nothing from the FIFO.
    if (! viewVisible)
        return;

    const auto& mode = currentModeParameters();
    // Mode, sweep length, threshold and trigger mode stay fixed for the whole pass; 48000 Hz and a
    // range of 0.05 s give a sweep of 2400 samples.
    const PassSettings pass { mode,
                              (int) std::round (usableSampleRate() * usableShowRange (mode.scopeShowRangeSec)),
                              mode.scopeEdgeTriggerThreshold.get(),
                              mode.scopeTriggerMode.get() };

    float block[4][blockLength];
    float* channels[] = { block[0], block[1], block[2], block[3] };

    // The loop ends at the first read that does not fill a whole block.
    while (fifo.read (channels, 4, blockLength) == blockLength)
        for (int i = 0; i < blockLength; ++i)
            processSample (pass, block[0][i], block[1][i], block[2][i], block[3][i]);
}

bool OsilloscopeEngine::triggerFires (int triggerMode, float threshold, float sample) const noexcept
{
    // Comparisons with NaN are false: a NaN sample never fires.
    switch (triggerMode)
    {
        case triggerModeNone:         return true;
        // An upward edge needs the previous sample below the threshold and this one at or above
        // it; the downward case mirrors it.
        case triggerModeEdgeUpward:   return sample >= threshold && threshold > previousTriggerSample;
        case triggerModeEdgeDownward: return sample <= threshold && previousTriggerSample > threshold;
        // Fires on the first non-zero sample after more than minimumZeroRun zeros in a row.
        case triggerModeFirstNonZero: return std::abs (sample) > 0.0f && zeroRunLength > minimumZeroRun;
        default:                      return false;
    }
}

void OsilloscopeEngine::endSweep (const ModeDependentParameter& mode, int rangeSamples)
{
    // Taken so that a reader of the front set under the same lock never sees the set swapped or
    // the indices reset partway.
    const std::lock_guard lock (sweepLock);

    // In incremental mode the front set is written directly, so there is nothing to swap.
    if (! mode.incrementalDisplayMode)
        frontSet = 1 - frontSet;

    // The next sweep waits for the trigger again. A pending shift and a carry apply to one sweep
    // only.
    writeIndex = waitingIndex;
    lengthCarry = 0;
    pendingShift = 0;

    // Carry the rounding error of the sweep length, so that the sweeps keep the exact
    // average length.
    lengthFraction += usableSampleRate() * usableShowRange (mode.scopeShowRangeSec) - rangeSamples;

    // With 44100 Hz and 0.0123 s, 542.43 samples round to 542, and the fraction grows by 0.43 per
    // sweep. On the third sweep it reaches 1.29, so the next sweep runs 543 samples and 0.29
    // carries on.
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
    // The running column takes in every sample, whether or not a sweep is writing.
    auto& running = runningColumns[signal];
    running.min = std::min (value, running.min);
    running.max = std::max (value, running.max);

    // Traces and columns are written only while the sweep position is non-negative, and only
    // within their arrays.
    if (writeIndex >= 0)
    {
        if (writeIndex < traceLength)
            traces[traceOffset (set, signal) + (size_t) writeIndex] = value;

        // The column slot follows the sweep position: with a column length of 100, a column
        // closing at position 250 lands in slot 2.
        if (closesColumn && writeIndex / columnLength < columnCount)
            columns[columnOffset (set, signal) + (size_t) (writeIndex / columnLength)] = running;
    }

    // Columns follow the free-running counter, not the sweep.
    if (closesColumn)
        running = emptyRunningColumn;

    // The IO ring is written every sample; processSample advances its index after both signals.
    ioRing[signal][ioRingIndex.get()] = value;
}

void OsilloscopeEngine::processSample (const PassSettings& pass, float processedLeft, float processedRight,
                                       float bypassedLeft, float bypassedRight) noexcept
{
    // The end check comes first, so a finished sweep stops before this sample is written. Arrow
    // presses, summed into pendingShift below, lengthen or shorten the current sweep until
    // endSweep clears them.
    if (writeIndex >= pendingShift + lengthCarry + pass.rangeSamples)
        endSweep (pass.mode, pass.rangeSamples);

    // The trigger only starts a waiting sweep; while a sweep runs, the trigger is ignored.
    if (triggerFires (pass.triggerMode, pass.threshold, bypassedLeft) && writeIndex == waitingIndex)
        writeIndex = 0;

    previousTriggerSample = bypassedLeft;
    // Counts zeros up to one past minimumZeroRun and stops there, which satisfies the trigger's
    // test and cannot overflow.
    zeroRunLength = bypassedLeft == 0.0f ? std::min (zeroRunLength + 1, minimumZeroRun + 1) : 0;

    const auto target = settings.speAnaOscilloParameter.chmode.get();
    // A swapping sweep fills the back set, which endSweep then makes the front set.
    const auto writeSet = pass.mode.incrementalDisplayMode ? frontSet : 1 - frontSet;
    // setSampleRate may change samplesPerColumn meanwhile; a floor of 1 keeps the modulo defined.
    const auto columnLength = std::max (1, samplesPerColumn.get());
    // A column closes on the last count of each run: with a length of 4, on counts 3, 7 and 11.
    const auto closesColumn = sampleCounter % columnLength == columnLength - 1;

    record (processedSignal, writeSet, combine (target, processedLeft, processedRight), closesColumn, columnLength);
    record (bypassedSignal, writeSet, combine (target, bypassedLeft, bypassedRight), closesColumn, columnLength);
    ioRingIndex = ioRingIndex.get() == ioRingLength - 1 ? 0 : ioRingIndex.get() + 1;

    // Position arrows; a load first keeps the read-modify-write off the common path.
    if (auto& shift = settings.speAnaOscilloParameter.horizontalShiftRequest; shift.load (std::memory_order_relaxed) != 0)
        pendingShift += shift.exchange (0);

    // A waiting sweep stays at waitingIndex.
    if (writeIndex != waitingIndex)
        ++writeIndex;

    // Wraps at traceLength, which samplesPerColumn divides, so column runs stay aligned across the
    // wrap.
    sampleCounter = sampleCounter + 1 == traceLength ? 0 : sampleCounter + 1;
}
