/*
 * Runs the worker-thread side of the spectrum view. It reads frames from the FIFO, combines their
 * channels according to the analysis target and writes the samples into overlapping,
 * double-buffered slots. Each of the overlapCount overlaps owns two slots per buffer: slotToggle
 * selects the one being written (2i + 1 - toggle), and the other one is published to series for
 * display. When an overlap's slot fills, completeFrame, under analysisLock, either runs the FFT
 * and folds the powers into the averages or runs the Hammerstein identification; it then flips the
 * toggle, publishes the finished slot and clears the new write slot. The message thread reaches
 * the worker only through atomics: overlap and reset requests, sync mode and the new-data flag.
 */
#include "SpectrumAnalyzerEngine.h"
#include "views/AnalysisValues.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The analysed signals of one channel pair; the secondary one only for targets
    // that have it (5 and 6).
    struct AnalysedSignals
    {
        float primary = 0.0f;
        float secondary = 0.0f;
    };

    AnalysedSignals combine (int target, float left, float right) noexcept
    {
        switch (target)
        {
            // Mid is averaged in double; for example, left 0.5 and right 0.25 give 0.375. Side is
            // not halved, and an unknown target yields zeros.
            case analysisTargetMid:              return { (float) (((double) left + (double) right) * 0.5) };
            case analysisTargetLeft:             return { left };
            case analysisTargetRight:            return { right };
            case analysisTargetSide:             return { left - right };
            case analysisTargetLeftAndRight:     return { left, right };
            case analysisTargetSumAndDifference: return { left + right, left - right };
            default:                             return {};
        }
    }

    bool hasSecondarySignals (int target) noexcept
    {
        return target == analysisTargetLeftAndRight || target == analysisTargetSumAndDifference;
    }

    // Buffers 1 and 3 are transformed and cleared for every target above 4.
    int numSignalBuffers (int target) noexcept
    {
        // Targets above analysisTargetSide use all four signal buffers; the others use two.
        return target > analysisTargetSide ? 4 : 2;
    }

    // The primary buffers come first, so the first numSignalBuffers entries are {0, 2} for the
    // single-signal targets.
    constexpr int signalBuffers[] = { 0, 2, 1, 3 };

    // Whether every bin's power re^2 + im^2 is finite.
    bool powersAreFinite (const float* bins, int count) noexcept
    {
        // Bins are interleaved, with bin j's real part at 2j and its imaginary part at 2j + 1. A
        // square that overflows to infinity also fails the check.
        for (int j = 0; j < count; ++j)
            if (! std::isfinite (bins[2 * j] * bins[2 * j] + bins[2 * j + 1] * bins[2 * j + 1]))
                return false;

        return true;
    }

    // Applies an averaging rule to each bin's value and the bin's new power.
    template <typename Rule>
    void updateBins (const float* bins, float* values, int count, Rule rule) noexcept
    {
        for (int j = 0; j < count; ++j)
            values[j] = rule (values[j], bins[2 * j] * bins[2 * j] + bins[2 * j + 1] * bins[2 * j + 1]);
    }
}

SpectrumAnalyzerEngine::SpectrumAnalyzerEngine (SandwichParameterForSerialization& settingsToUse,
                                                AudioFifoBuffer& spectrumFifo)
    : settings (settingsToUse), fifo (spectrumFifo)
{
    jassert (fifo.getNumChannels() == spectrumFrameChannels);
    for (int b = 0; b < numBuffers; ++b)
    {
        // Buffers 0 to 3 hold signal slots and the rest hold harmonic slots; each buffer is split
        // into numSlots equal slots.
        frameBuffers[b].assign ((size_t) numSlots * (size_t) (b < 4 ? signalSlotSize : harmonicSlotSize), 0.0f);
        powerAccumulators[b].assign ((size_t) powerRegionSize, 0.0f);
    }

    for (int k = 0; k < numSeries; ++k)
    {
        // Series k pairs buffer k with buffer (k + 2) % numBuffers; for example, series 0 pairs
        // processed buffer 0 with bypassed buffer 2.
        series[k].powerA = powerAccumulators[k].data();
        series[k].powerB = powerAccumulators[(k + 2) % numBuffers].data();
    }

    // With every toggle at 1, writes go to the even slots 2i, so none of them lands in the
    // published slot 1.
    publish (1, false);
    prepareFft();
}

float* SpectrumAnalyzerEngine::slot (int buffer, int slotIndex) noexcept
{
    // The slot size is derived from the buffer's size divided by numSlots.
    return frameBuffers[buffer].data() + (size_t) slotIndex * (frameBuffers[buffer].size() / numSlots);
}

void SpectrumAnalyzerEngine::markUsed (int buffer, int slotIndex, int floats) noexcept
{
    auto& extent = usedExtent[buffer][slotIndex];
    // Keeps the largest extent written since the last clear, so clearUsed zeroes only what was
    // touched.
    extent = std::max (extent, floats);
}

void SpectrumAnalyzerEngine::markWriteSlotsUsed (int frameLength) noexcept
{
    for (int i = 0; i < overlapCount; ++i)
        for (const auto buffer : signalBuffers)
            markUsed (buffer, 2 * i + 1 - slotToggle[i], frameLength);
}

void SpectrumAnalyzerEngine::clearUsed (int buffer, int slotIndex) noexcept
{
    auto& extent = usedExtent[buffer][slotIndex];
    std::fill_n (slot (buffer, slotIndex), extent, 0.0f);
    extent = 0;
}

const ModeDependentParameter& SpectrumAnalyzerEngine::currentModeParameters() const noexcept
{
    return settings.currentModeParameters();
}

//==============================================================================
void SpectrumAnalyzerEngine::prepareFft()
{
    // The stored order is clamped to the supported range.
    const auto order = juce::jlimit (SpeAnaOscilloParameter::minFftOrder, SpeAnaOscilloParameter::maxFftOrder,
                                     settings.speAnaOscilloParameter.fftOrder.get());

    // Building a transform takes milliseconds: keep it out of the worker's way.
    auto newFft = std::make_unique<RealFft> (order);
    const auto n = newFft->getSize();
    std::vector<float> newWindow ((size_t) n);

    // A Hann window that is 0 at both ends.
    for (int i = 0; i < n; ++i)
        newWindow[(size_t) i] = 0.5f - 0.5f * std::cos ((float) (2 * i) * 3.1415927f / (float) (n - 1));

    {
        // The swap is all the worker can see. The old transform and window, now in newFft and
        // newWindow, are freed at the end of the function, after the lock is released.
        const std::lock_guard lock (analysisLock);
        std::swap (fft, newFft);
        std::swap (fftWindow, newWindow);
        fftLength.store (n, std::memory_order_release);
    }
}

void SpectrumAnalyzerEngine::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
}

void SpectrumAnalyzerEngine::recomputeHammersteinDisplay()
{
    {
        const std::lock_guard lock (analysisLock);
        // slotToggle[0] is the half last published for overlap 0, so the redraw goes into the slot
        // being displayed.
        updateHammersteinDisplay (0, slotToggle[0]);
    }

    newDataAvailable.store (true);
}

void SpectrumAnalyzerEngine::viewVisibilityChanged (bool visible) noexcept
{
    // The discard request is raised before the worker is let in again.
    if (visible)
        discardQueuedRequest.exchange (true);

    viewVisible = visible;
}

//==============================================================================
void SpectrumAnalyzerEngine::processFifo()
{
    // While hidden, nothing is read, so the queue fills up.
    if (! viewVisible)
        return;

    // While the view was hidden the queue filled and then dropped the new blocks, so it
    // holds old audio: its reader drops it before reading on.
    if (discardQueuedRequest.exchange (false))
        fifo.reset();

    // The new overlap count applies only when the request differs from the current one, and it is
    // capped at maxOverlap.
    if (const auto request = overlapRequest.get(); request > 0 && request != overlapCount)
    {
        overlapCount = std::min (request, maxOverlap);
        overlapRequest = 0;
    }

    const auto frameLength = settings.analysisMode.get() == analysisModeHammerstein ? HammersteinIdentifier::sweepLength
                                                                                     : getFftLength();
    // Example: a 4096-sample frame with 4 overlaps gives a hop of 1024, and overlap i runs i * hop
    // samples behind overlap 0.
    const auto hop = frameLength / overlapCount;
    markWriteSlotsUsed (frameLength);

    while (const auto* frame = fifo.readFrame())
    {
        // The frame's start is recognised on the bypassed signal as it left the delay
        // line, before its gain: the test signal's absolute levels.
        const auto trigger = frame[bypassedLeftBeforeGain];
        const auto sync = syncMode.get();

        // Each sample above zero restarts the frame at position 0.
        if (sync == syncModePositiveSample)
        {
            if (trigger > 0.0f)
            {
                writePosition = 0;
                frameArmed = true;
            }
        }
        else if (sync == syncModeReferencePattern)
        {
            if (refPatternMatcher.matches (trigger))
            {
                // The frame starts patternPreRoll samples before the match, so the samples
                // preceding the pattern also land in it.
                writePosition = -patternPreRoll;
                frameArmed = true;
            }
        }
        else
        {
            frameArmed = true;
        }

        const auto target = settings.speAnaOscilloParameter.chmode.get();
        const auto a = combine (target, frame[processedLeft], frame[processedRight]);
        const auto b = combine (target, frame[bypassedLeft], frame[bypassedRight]);

        for (int i = 0; i < overlapCount; ++i)
        {
            // C++ keeps the sign of a remainder. Example: writePosition 100, overlap 1, hop 1024
            // and length 4096 give -924, which becomes 3172.
            auto index = (writePosition - i * hop) % frameLength;

            if (index < 0)
                index += frameLength;

            const auto writeSlot = 2 * i + 1 - slotToggle[i];
            slot (0, writeSlot)[index] = a.primary;
            slot (2, writeSlot)[index] = b.primary;

            if (hasSecondarySignals (target))
            {
                slot (1, writeSlot)[index] = a.secondary;
                slot (3, writeSlot)[index] = b.secondary;
            }

            // Overlap i completes when its index reaches the last position, for example overlap 1
            // at writePosition hop - 1. The writePosition >= 0 test stops a pre-roll or a reset's
            // negative start from completing a frame.
            if (writePosition >= 0 && index == frameLength - 1 && frameArmed)
                completeFrame (i, frameLength, target);
        }

        ++writePosition;
        // Example: position 1024 of 4096 gives 0.25; a negative position gives 0.
        fillRatio = frameArmed ? std::max (0.0f, (float) writePosition / (float) frameLength) : 0.0f;

        if (writePosition >= frameLength)
            writePosition = 0;
    }

    // The reset runs after the queue has been drained, so the frames just read are discarded along
    // with the old state.
    if (resetRequest.exchange (false))
        reset (frameLength);
}

void SpectrumAnalyzerEngine::completeFrame (int overlap, int frameLength, int target)
{
    // Analysis, toggle, publication and clearing all happen under one lock, so the display never
    // sees a half-published state.
    const std::lock_guard lock (analysisLock);

    // A frame left out of the averages is not shown either: the display keeps the last
    // frame taken in, and the slot is filled again.
    if (processFrame (overlap, 1 - slotToggle[overlap]))
    {
        // The flip publishes the slot just filled (2o + 1 - old toggle) and makes the previously
        // published slot the next write slot.
        slotToggle[overlap] = 1 - slotToggle[overlap];
        publish (2 * overlap + slotToggle[overlap], true);
        newDataAvailable.store (true);
    }

    // The next frame of this overlap starts from silence; only what was used needs clearing.
    const auto nextSlot = 2 * overlap + 1 - slotToggle[overlap];

    // Only the buffers the target writes are cleared.
    for (int i = 0; i < numSignalBuffers (target); ++i)
        clearUsed (signalBuffers[i], nextSlot);

    markWriteSlotsUsed (frameLength);

    // In the triggered sync modes each frame needs a new trigger.
    if (const auto sync = syncMode.get(); sync == syncModePositiveSample || sync == syncModeReferencePattern)
        frameArmed = false;
}

void SpectrumAnalyzerEngine::publish (int slotIndex, bool completedFrame) noexcept
{
    for (int k = 0; k < numSeries; ++k)
    {
        // Both spectra of a series come from the same slot, so they describe the same frame.
        series[k].spectrumA = slot (k, slotIndex);
        series[k].spectrumB = slot ((k + 2) % numBuffers, slotIndex);
        series[k].hasCompletedFrame = completedFrame;
    }
}

void SpectrumAnalyzerEngine::reset (int frameLength)
{
    const std::lock_guard lock (analysisLock);

    for (int buffer = 0; buffer < numBuffers; ++buffer)
        for (int slotIndex = 0; slotIndex < numSlots; ++slotIndex)
            clearUsed (buffer, slotIndex);

    for (auto& region : powerAccumulators)
        std::fill (region.begin(), region.end(), 0.0f);

    for (auto& means : powerMeans)
        means.clear();

    averageCount = 0;
    // Completion needs writePosition >= 0, so in free run at least a full frame length of samples
    // passes before any overlap completes.
    writePosition = syncMode.get() == syncModeFreeRun ? -frameLength : 0;
    // Every toggle returns to 1, so writes go to the even slots again, clear of the slot
    // publish(1) shows.
    std::fill (std::begin (slotToggle), std::end (slotToggle), 1);
    frameArmed = false;

    // Back to the construction's publication, so that no slot the worker writes next
    // is one the display reads.
    publish (1, false);

    // The old curves go at once. The Hammerstein display keeps its identification until
    // the next sweep.
    if (settings.analysisMode.get() != analysisModeHammerstein)
        newDataAvailable.store (true);
}

//==============================================================================
bool SpectrumAnalyzerEngine::processFrame (int overlap, int half) noexcept
{
    if (settings.analysisMode.get() == analysisModeHammerstein)
    {
        // Identification uses only buffer 0's signal and never rejects a frame.
        markUsed (0, 2 * overlap + half, signalSlotSize);
        identifier.identify (slot (0, 2 * overlap + half), sampleRate, settings.hammersteinParameter.maxHarmonics.get());
        updateHammersteinDisplay (overlap, half);
        return true;
    }

    return analyseSpectrum (2 * overlap + half);
}

bool SpectrumAnalyzerEngine::analyseSpectrum (int slotIndex) noexcept
{
    const auto n = fft->getSize();
    const auto numTransformed = numSignalBuffers (settings.speAnaOscilloParameter.chmode.get());

    for (int i = 0; i < numTransformed; ++i)
    {
        auto* data = slot (signalBuffers[i], slotIndex);
        // The whole 2 * n floats are marked, so the next clear covers everything the transform may
        // have written.
        markUsed (signalBuffers[i], slotIndex, 2 * n);

        if (windowEnabled)
            juce::FloatVectorOperations::multiply (data, fftWindow.data(), std::min ((int) fftWindow.size(), n));

        fft->performForward (data);
    }

    // One NaN or infinity from the chain under test would stay in every average for
    // good: a frame with a power that is not finite is left out, and not counted.
    for (int i = 0; i < numTransformed; ++i)
        if (! powersAreFinite (slot (signalBuffers[i], slotIndex), n / 2))
            return false;

    // The decay rate is in dB per second (negative): decay is the power ratio by
    // which an old value fades over one hop.
    const auto& parameters = currentModeParameters();
    // Example: -20 dB/s at 48000 Hz with n = 4096 and 2 overlaps (hop 2048) gives 10^(-0.0853),
    // about 0.822, and a weight of about 0.178.
    const auto decay = std::pow (10.0, ((double) parameters.spaAvgDeclRate.get() / sampleRate.get())
                                          * (double) (n / overlapCount) / 10.0);
    const auto weight = (float) (1.0 - decay);
    const auto averageMode = parameters.spaAvgMode.get();

    for (int i = 0; i < numTransformed; ++i)
    {
        const auto* bins = slot (signalBuffers[i], slotIndex);
        auto* region = powerAccumulators[signalBuffers[i]].data();

        switch (averageMode)
        {
            case averageModeExponential:
                // Each new power takes the share weight, and the old value fades by the decay
                // ratio.
                updateBins (bins, region, n / 2, [weight] (float v, float p) { return (1.0f - weight) * v + weight * p; });
                break;

            case averageModeArithmetic:
                // The running mean is kept in powerMeans, using the count of frames already taken
                // in.
                powerMeans[signalBuffers[i]].add (bins, n / 2, averageCount, region);
                break;

            case averageModeMaximum:
                // Maximum hold never falls until a reset.
                updateBins (bins, region, n / 2, [] (float v, float p) { return std::max (p, v); });
                break;

            // Any other mode leaves the accumulators unchanged.
            default:
                break;
        }
    }

    // Counted once per accepted frame, however many buffers were transformed.
    ++averageCount;
    return true;
}

void SpectrumAnalyzerEngine::updateHammersteinDisplay (int overlap, int half) noexcept
{
    const auto slotIndex = 2 * overlap + half;
    float* spectra[numBuffers];
    float* powers[numBuffers];

    for (int k = 0; k < numBuffers; ++k)
    {
        spectra[k] = slot (k, slotIndex);
        powers[k] = powerAccumulators[k].data();
        // Every buffer's slot is marked, so the next clear removes the harmonic spectra.
        markUsed (k, slotIndex, harmonicSlotSize);
    }

    identifier.fillDisplay (spectra, powers, settings.hammersteinParameter.maxHarmonics.get(), settings.hammersteinParameter.showAsHHFR.get());
}
