#pragma once

#include "SampleExtremes.h"
#include "ScopeColumn.h"
#include "engine/AudioFifoBuffer.h"
#include "engine/settings/SandwichParameterForSerialization.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

/** The oscilloscope's acquisition, without a screen.

    One pass (processFifo, on the view's worker thread) reads the analysis queue in
    blocks of 512 frames, combines each signal's channels by the analysis target, lets
    the trigger on the raw bypassed left channel start sweeps, and records each sweep
    sample by sample into one of two buffer sets, with a min/max record per column of
    samples and a ring of the last 1000 samples of both signals. Each trace also keeps
    the extremes of every block of summaryLength samples, so that a painter showing
    hundreds of samples per pixel reads a few blocks instead of every sample.

    Threads: the worker is the only writer of everything here. It takes sweepLock only
    at a sweep end, to swap the sets; the painter holds it while it reads a set or the
    ring. Samples, columns, summaries and the ring are relaxed atomics, so a painter
    reading the front set during an incremental display sees each entry's old or new value.
    After each block the worker raises shownSetChanged and ioRingChanged for what it
    changed; the painter takes them by exchange with false before it reads, so that a
    write it missed raises them again for its next frame.
*/
class OsilloscopeEngine
{
public:
    static constexpr int traceLength = 1152000;          // 6 s at 192 kHz
    static constexpr int columnCount = 384000;
    static constexpr int ioRingLength = 1000;
    static constexpr int blockLength = 512;
    static constexpr int waitingIndex = -192000;         // the write index while no sweep is recorded
    static constexpr int minimumZeroRun = 2;             // "First Non-Zero" needs a longer run of zeros
    static constexpr double minShowRangeSec = 0.001, maxShowRangeSec = 6.0;
    static constexpr double maxSampleRate = 1.0e7;
    static constexpr int summaryLength = 32;
    static constexpr int summaryCount = traceLength / summaryLength;

    enum Signal { processedSignal = 0, bypassedSignal = 1 };

    /** The summaries' third curve: processed minus bypassed, sample by sample. */
    static constexpr int differenceCurve = 2;

    OsilloscopeEngine (SandwichParameterForSerialization& settings, AudioFifoBuffer& scopeFifo);

    //==============================================================================
    /** Message thread: the samples per column for the rate first, then the rate itself.
        Rates that are not finite, or negative, are skipped. */
    void setSampleRate (double newSampleRate) noexcept;

    /** The smallest divisor of traceLength whose columns last longer than 2 ms; at
        least 1. Since it divides traceLength, columns keep their phase when the
        sample counter wraps. */
    static int samplesPerColumnFor (double sampleRate) noexcept;

    //==============================================================================
    /** Worker thread: one pass. Returns at once while the view is hidden. */
    void processFifo();

    //==============================================================================
    /** With sweepLock held: the set the painter shows. */
    int getFrontSet() const noexcept { return frontSet; }

    float getTraceSample (int set, int signal, int index) const noexcept;

    /** A whole trace of traceLength samples, for readers that walk it. */
    const RelaxedAtomic<float>* getTrace (int set, int signal) const noexcept;
    ScopeColumn getColumn (int set, int signal, int index) const noexcept;

    /** With sweepLock held: the extremes of each run of runLength samples among the
        first length samples of a set (the last run may be shorter), of the processed
        and bypassed traces and of their difference, into extremes[0], [1] and [2],
        resized to the number of runs. Whole blocks inside a run are read from their
        summaries, so long runs cost a few reads. */
    void readRunExtremes (int set, int length, int runLength, std::vector<SampleExtremes> (&extremes)[3]) const;

    float getIoSample (int signal, int index) const noexcept;
    int getIoRingIndex() const noexcept { return ioRingIndex; }

    //==============================================================================
    RelaxedAtomic<bool> viewVisible { false };           // the view's visibility; a hidden view reads nothing
    RelaxedAtomic<double> sampleRate { 44100.0 };        // written by the message thread
    RelaxedAtomic<int> samplesPerColumn { 120 };         // written by the message thread; used as at least 1

    /** The painter's set holds other samples than when the flag was last taken: a sweep
        end swapped the sets, or the incremental display wrote into the shown set. True
        at first, since nothing was drawn from the initial zeros. */
    std::atomic<bool> shownSetChanged { true };

    /** The ring of the input-versus-output view took new samples; true at first. */
    std::atomic<bool> ioRingChanged { true };

    std::mutex sweepLock;

private:
    struct PassSettings
    {
        const ModeDependentParameter& mode;
        int rangeSamples;
        float threshold;
        int triggerMode;
    };

    void processSample (const PassSettings&, float processedLeft, float processedRight,
                        float bypassedLeft, float bypassedRight) noexcept;
    void endSweep (const ModeDependentParameter&, int rangeSamples);
    bool triggerFires (int triggerMode, float threshold, float sample) const noexcept;
    void record (int signal, int set, float value, bool closesColumn, int columnLength) noexcept;
    void summarise (int set, float processed, float bypassed) noexcept;
    void startSummaryBlock (int set, int index, int offset) noexcept;
    double usableShowRange (double stored) noexcept;
    double usableSampleRate() noexcept;
    const ModeDependentParameter& currentModeParameters() const noexcept;

    /** summaryCount entries: for block i, the extremes of samples i x summaryLength to
        (i + 1) x summaryLength - 1 as the set holds them now, of a Signal or of the
        differenceCurve. */
    const RelaxedAtomic<SampleExtremes>* getSummaries (int set, int curve) const noexcept;

    SandwichParameterForSerialization& settings;
    AudioFifoBuffer& fifo;

    // Worker only.
    int sampleCounter = 0;                               // 0 to traceLength - 1, then 0 again
    int lengthCarry = 0;                                 // -1, 0 or +1 sample on the sweep in progress
    double lengthFraction = 0.0;
    int pendingShift = 0;
    int writeIndex = waitingIndex;
    ScopeColumn runningColumns[2];                       // the column in progress, per signal
    float previousTriggerSample = 0.0f;
    int zeroRunLength = 0;                               // saturates once it exceeds minimumZeroRun
    double showRangeSec = 0.1;                           // the last usable range
    double lastSampleRate = 44100.0;                     // the last usable rate
    bool shownSetWritten = false;                        // since the end of the last block

    /** The summary block being written, per curve: the extremes of its samples before
        the write position, and of those from each position on as they were when the
        block was started (the worker alone writes them, so they are still there). */
    struct SummaryBlock
    {
        int set = -1, index = -1, nextOffset = 0;
        SampleExtremes written[3];
        SampleExtremes rest[3][summaryLength + 1];
    };

    SummaryBlock summaryBlock;

    // Written by the worker under sweepLock, read by the painter under it.
    int frontSet = 1;

    // Written by the worker at any time, read by the painter.
    std::unique_ptr<RelaxedAtomic<float>[]> traces;          // [set][signal][traceLength]
    std::unique_ptr<RelaxedAtomic<ScopeColumn>[]> columns;   // [set][signal][columnCount]
    std::unique_ptr<RelaxedAtomic<SampleExtremes>[]> summaries;   // [set][curve][summaryCount]
    RelaxedAtomic<float> ioRing[2][ioRingLength];
    RelaxedAtomic<int> ioRingIndex { 0 };

    JUCE_DECLARE_NON_COPYABLE (OsilloscopeEngine)
};
