#pragma once

#include "FreqResponseSeries.h"
#include "HammersteinIdentifier.h"
#include "RealFft.h"
#include "RefPatternMatcher.h"
#include "RunningPowerMean.h"
#include "SampleRateSetting.h"
#include "engine/AnalysisFrameChannel.h"
#include "engine/AudioFifoBuffer.h"
#include "engine/ReleaseAcquireAtomic.h"
#include "engine/settings/SandwichParameterForSerialization.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

/** The spectrum analyzer's worker side, without a screen.

    One pass (processFifo, on the view's worker thread) drains the analysis queue frame
    by frame, combines the channels of the processed signal A and the bypassed signal B
    into the analysed signals, cuts them into up to four overlapping frames of one FFT
    length, and on each completed frame windows, transforms and averages the power per
    bin, or, in the Hammerstein mode, identifies the chain from the recorded sweep. The
    display finds the results through the series' source pointers.

    Threads: the worker writes samples into slots that are not published, without a
    lock. analysisLock covers a completed frame (its processing, the toggle flip, the
    publication, the clearing of the next slot), a reset, the replacement of the
    transform, the Hammerstein refresh and the display's reads. Settings written by the
    message thread are relaxed atomics: a pass that sees an old value processes one more
    frame under the old setting.
*/
class SpectrumAnalyzerEngine
{
public:
    static constexpr int numBuffers = 8;
    static constexpr int numSlots = 8;                // slot 2i + h: overlap i, half h
    static constexpr int maxOverlap = numSlots / 2;
    static constexpr int numSeries = numBuffers;

    /** Floats per slot of buffers 0 to 3: a whole sweep frame transformed in place. */
    static constexpr int signalSlotSize = 2 * HammersteinIdentifier::sweepLength;

    /** Floats per slot of buffers 4 to 7, which hold only harmonic responses. */
    static constexpr int harmonicSlotSize = 2 * HammersteinIdentifier::harmonicLength;

    /** Bins per power region: half the longest FFT. */
    static constexpr int powerRegionSize = (1 << SpeAnaOscilloParameter::maxFftOrder) / 2;

    /** Samples between the match of the sweep's reference pattern and the frame start. */
    static constexpr int patternPreRoll = 4995;

    SpectrumAnalyzerEngine (SandwichParameterForSerialization& settings, AudioFifoBuffer& spectrumFifo);

    //==============================================================================
    /** Message thread: replaces the transform and the window by ones of the stored FFT
        order (clamped to 8..15). The transform is built outside the lock; the swap and
        the new length are made under it. It does not reset the averages. */
    void prepareFft();

    /** Message thread: the sample rate the averaging and the identification use; rates
        that are not finite and positive are skipped. */
    void setSampleRate (double newSampleRate) noexcept;

    /** Message thread: redraws the Hammerstein results from the stored identification
        (a switch between HHFR and G, a zoom change) without a new sweep. */
    void recomputeHammersteinDisplay();

    /** Message thread: the view was shown or hidden. A view shown again starts from the
        audio that arrives from then on. */
    void viewVisibilityChanged (bool visible) noexcept;

    //==============================================================================
    /** Worker thread: one pass. Returns at once while the view is hidden. */
    void processFifo();

    /** Worker thread, with analysisLock held: processes the completed frame in slot
        2 x overlap + half. False when the frame was left out of the averages. */
    bool processFrame (int overlap, int half) noexcept;

    /** With analysisLock held: fills the buffers and power regions that the display
        reads in the Hammerstein mode, for slot 2 x overlap + half. */
    void updateHammersteinDisplay (int overlap, int half) noexcept;

    //==============================================================================
    /** The length of the current transform; what the display's guard and the pass
        frame with. */
    int getFftLength() const noexcept { return fftLength.load (std::memory_order_acquire); }

    /** With analysisLock held: the identification the Hammerstein display shows. */
    const HammersteinIdentifier& getIdentifier() const noexcept { return identifier; }

    //==============================================================================
    // Written by the message thread, read by the worker.
    SampleRateSetting sampleRate { 44100.0 };          // unusable rates are ignored
    RelaxedAtomic<int> syncMode { 0 };                  // SyncMode
    RelaxedAtomic<int> overlapRequest { 0 };            // 0: none pending; adopted by the worker
    RelaxedAtomic<bool> windowEnabled { true };
    // The view's visibility; a hidden view reads nothing. Stored after a discard request,
    // so a pass that sees the view shown sees the request too.
    ReleaseAcquireAtomic<bool> viewVisible { false };
    std::atomic<bool> discardQueuedRequest { false };   // raised when the view is shown, taken by the worker

    std::atomic<bool> resetRequest { false };           // raised by exchange, taken by the worker
    std::atomic<bool> newDataAvailable { true };        // raised by the worker, taken by the display
    RelaxedAtomic<float> fillRatio { 0.0f };            // progress of the current frame, 0 to 1

    std::mutex analysisLock;
    FreqResponseSeries series[numSeries];               // written and read under analysisLock

private:
    float* slot (int buffer, int slotIndex) noexcept;
    void markUsed (int buffer, int slotIndex, int floats) noexcept;
    void markWriteSlotsUsed (int frameLength) noexcept;
    void clearUsed (int buffer, int slotIndex) noexcept;
    bool analyseSpectrum (int slotIndex) noexcept;
    void completeFrame (int overlap, int frameLength, int target);
    void publish (int slotIndex, bool completedFrame) noexcept;
    void reset (int frameLength);
    const ModeDependentParameter& currentModeParameters() const noexcept;

    SandwichParameterForSerialization& settings;
    AudioFifoBuffer& fifo;

    // Worker only.
    int writePosition = 0;                              // position of overlap 0 in its frame; negative: pre-roll
    int overlapCount = 4;
    bool frameArmed = false;
    RefPatternMatcher refPatternMatcher;                // never cleared, not even by a reset

    // Written by the worker under analysisLock; read under it by the message thread.
    int slotToggle[maxOverlap] { 1, 1, 1, 1 };          // per overlap, the half holding its last frame
    juce::uint64 averageCount = 0;

    // Worker only, under analysisLock: the arithmetic means of buffers 0 to 3, which it
    // writes into their power regions.
    RunningPowerMean powerMeans[4] { RunningPowerMean (powerRegionSize), RunningPowerMean (powerRegionSize),
                                     RunningPowerMean (powerRegionSize), RunningPowerMean (powerRegionSize) };

    // Replaced by the message thread under analysisLock; used by the worker under it.
    std::unique_ptr<RealFft> fft;
    std::vector<float> fftWindow;
    std::atomic<int> fftLength { 0 };

    HammersteinIdentifier identifier;
    std::vector<float> frameBuffers[numBuffers];
    std::vector<float> powerAccumulators[numBuffers];

    // How many floats at the start of each slot may be non-zero, so that a clear
    // touches only those. A write slot's entry belongs to the worker; a published
    // slot's is touched only under analysisLock.
    int usedExtent[numBuffers][numSlots] {};

    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyzerEngine)
};
