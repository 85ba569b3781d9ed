#pragma once

#include "LagHistogram.h"
#include "engine/RelaxedAtomic.h"

#include <algorithm>
#include <atomic>
#include <complex>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace juce::dsp { class FFT; }

/** Measures by how many samples the processed signal lags the bypassed one.

    Both signals are captured into rings; each block with signal (or, at high rates,
    the block that completes the 200th of a second) cross-correlates the newest 4096
    points of each (box-averaged in groups of 'decimation' ring samples), counts the
    lag of the strongest correlation, of either sign, in a histogram and blends it into
    a smoothed lag. While decimating, the means of whole groups are kept in rings of
    their own as the samples arrive, so an estimate costs the same at any rate.

    Threads: the post instance's audio thread calls everything except prepareToPlay
    (message thread, processing stopped) and the requests, which any thread may raise.
    Nothing here allocates after prepareToPlay.
*/
class LatencyEstimator
{
public:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int halfSize = fftSize / 2;
    static constexpr float captureSeconds = 1.0f;
    static constexpr double smoothingFactor = 1.0 / 21.0;

    /** At most this many estimates a second, however short the blocks. */
    static constexpr float maxEstimatesPerSecond = 200.0f;

    LatencyEstimator();
    virtual ~LatencyEstimator();

    //==============================================================================
    /** Message thread, processing stopped: sizes the rings for the rate, then prepares. */
    void prepareToPlay (double newSampleRate);

    /** Empties the rings (nothing counts as written) and the statistics for a rate;
        decimation 1, rough offset 0.
        Never allocates: a rate needing longer rings than prepareToPlay sized gets the
        longest rings there are. */
    void prepare (float newSampleRate) noexcept;

    /** Drops prepare and restart requests not yet taken and prepares, then averages enough ring
        samples per point that one correlation spans the whole ring. Returns that
        decimation. */
    int prepareForMeasurement (float newSampleRate) noexcept;

    /** Fine estimation around a known lag: decimation 1, fresh statistics; the rings
        and the smoothed lag stay. */
    void restart (int newRoughOffset) noexcept;

    /** Fresh statistics; the rings, the smoothed lag and the offsets stay. */
    void reset() noexcept;

    /** Takes the requests, then analyses one block of both signals. Returns the most
        frequent lag and the smoothed lag rounded to the nearest sample. */
    std::pair<int, int> process (const float* processed, const float* bypassed, int numSamples) noexcept;

    /** One cross-correlation over the current ring contents; nothing when either
        window holds no variation. */
    std::optional<int> estimateLag() noexcept;

    /** How often the lag was estimated since the statistics were cleared. */
    juce::uint64 getEstimatesOf (int lag) const noexcept   { return lagHistogram.getCount (lag); }

    //==============================================================================
    /** Any thread: the audio thread prepares again at the current rate. */
    void requestPrepare() noexcept;

    /** Any thread: the audio thread restarts around the given lag. */
    void requestRestart (int newRoughOffset) noexcept;

    /** Any thread: raised by exchange with true, the audio thread resets. */
    std::atomic<bool> resetRequest { false };

    /** Samples the bypassed window is moved back beyond the usual 512. The editor may
        write it at any time. */
    RelaxedAtomic<int> roughOffset { 0 };

    //==============================================================================
    int getDecimation() const noexcept              { return decimation.get(); }
    int getRingLength() const noexcept              { return ringLength; }
    juce::int64 getAnalysedSamples() const noexcept { return analysedSamples; }
    juce::int64 getNumEstimates() const noexcept    { return numEstimates; }

    /** Analysed samples that the estimates made so far stand for; a count that only grows. */
    juce::int64 getEstimatedSamples() const noexcept { return estimatedSamples; }
    const float* getRingProcessed() const noexcept  { return ringProcessed.data(); }
    const float* getRingBypassed() const noexcept   { return ringBypassed.data(); }
    int getRingCapacity() const noexcept            { return (int) ringProcessed.size(); }

    /** Ring positions from index 0 written since prepare (each ring is written from index 0
        on and wraps); the rest hold whatever was there before. */
    int getRingWritten() const noexcept             { return (int) std::min (samplesWritten, (juce::int64) ringLength); }

    /** Ring samples for a rate: two capture lengths plus one transform; a rate that is
        not positive gets one transform, one above the highest supported rate the ring for that. */
    static int ringLengthFor (double rate) noexcept;

    /** Writes numPoints means of 'decimation' ring samples each, read backwards from
        index 'newest' and wrapping at ringLength; the oldest mean goes first. */
    static void boxAverage (const float* ring, int ringLength, int newest, int decimation,
                            float* destination, int numPoints) noexcept;

    /** Means of whole groups of 'decimation' samples kept while decimating: twice the
        points one window takes, so that the bypassed window can lie a window back. */
    static constexpr int pointRingLength = 2 * fftSize;

private:
    void clearStatistics() noexcept;
    void append (std::vector<float>& ring, int& writeIndex, const float* samples, int numSamples) noexcept;
    void appendPoints (const std::vector<float>& ring, int writeIndex, std::vector<float>& points) noexcept;
    static bool readWindow (const float* ring, int length, int written, int newest, float* window) noexcept;
    void forwardReal (const std::complex<float>* window, std::complex<float>* spectrum) noexcept;
    void inverseReal (std::complex<float>* spectrum, std::complex<float>* output) noexcept;
    static bool hasSignal (const float* processed, const float* bypassed, int numSamples) noexcept;

    // Audio thread, or the message thread while processing is stopped.
    int writeIndexProcessed = 0, writeIndexBypassed = 0;
    float sampleRate = 0.0f;
    int ringLength = fftSize;
    std::vector<float> ringProcessed, ringBypassed;   // sized by prepareToPlay only
    juce::int64 samplesWritten = 0;                    // into each ring since prepare
    std::vector<float> pointsProcessed, pointsBypassed; // while decimating: group means, pointRingLength each
    juce::int64 pointsWritten = 0;                     // into each since prepare
    LagHistogram lagHistogram;
    int mostFrequentLag = 0;
    juce::int64 numEstimates = 0;   // since the statistics were cleared
    double smoothedLag = 0.0;
    bool firstEstimate = true;
    std::unique_ptr<juce::dsp::FFT> halfFft;                 // fftSize / 2 complex points
    std::vector<std::complex<float>> twiddles;               // e^(-2 pi i k / fftSize), k up to fftSize / 2
    std::vector<std::complex<float>> workProcessed, workBypassed;   // the windows, two samples per element
    std::vector<std::complex<float>> spectrumBypassed;         // bins 0 to fftSize / 2
    std::vector<std::complex<float>> workCross;                // the processed spectrum, then the cross spectrum
    RelaxedAtomic<int> decimation { 1 };   // read by the editor's debug readout
    juce::int64 analysedSamples = 0;
    int estimateInterval = 1;                 // analysed samples between estimates
    juce::int64 samplesSinceEstimate = 0;     // analysed since the last estimate was due
    juce::int64 estimatedSamples = 0;

    // Raised by any thread, taken by the audio thread; the offset is stored before
    // its flag is raised.
    std::atomic<bool> prepareRequest { false }, restartRequest { false };
    std::atomic<int> pendingRoughOffset { 0 };

    JUCE_DECLARE_NON_COPYABLE (LatencyEstimator)
};
