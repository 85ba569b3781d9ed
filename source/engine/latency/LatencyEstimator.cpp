#include "LatencyEstimator.h"

#include "engine/SupportedSampleRate.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

LatencyEstimator::LatencyEstimator()
    : halfFft (std::make_unique<juce::dsp::FFT> (fftOrder - 1)),
      twiddles (halfSize + 1),
      workProcessed (halfSize),
      workBypassed (halfSize),
      pointsProcessed (pointRingLength),
      pointsBypassed (pointRingLength),
      spectrumBypassed (halfSize + 1),
      workCross (halfSize + 1)
{
    for (int k = 0; k <= halfSize; ++k)
    {
        const auto angle = -juce::MathConstants<double>::twoPi * k / fftSize;
        twiddles[(size_t) k] = { (float) std::cos (angle), (float) std::sin (angle) };
    }

    prepareToPlay (44100.0);
}

LatencyEstimator::~LatencyEstimator() = default;

int LatencyEstimator::ringLengthFor (double rate) noexcept
{
    if (! (rate > 0.0))
        return fftSize;

    const auto captured = (float) std::min (rate, SupportedSampleRate::maximum) * captureSeconds;
    return (int) (2.0 * (double) captured + (double) fftSize);
}

//==============================================================================
void LatencyEstimator::prepareToPlay (double newSampleRate)
{
    const auto needed = (size_t) ringLengthFor (newSampleRate);

    if (ringProcessed.size() < needed)
    {
        ringProcessed.resize (needed);
        ringBypassed.resize (needed);
    }

    prepare ((float) newSampleRate);
}

void LatencyEstimator::prepare (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    ringLength = std::min (ringLengthFor (newSampleRate), getRingCapacity());

    // The rings are not cleared: at the highest rates that alone would take longer than a
    // block. What was written since prepare is counted, and only that is read.
    writeIndexProcessed = 0;
    writeIndexBypassed = 0;
    samplesWritten = 0;
    pointsWritten = 0;
    estimateInterval = newSampleRate > 0.0f
                           ? std::max (1, (int) (std::min (newSampleRate, (float) SupportedSampleRate::maximum) / maxEstimatesPerSecond))
                           : 1;
    samplesSinceEstimate = estimateInterval;

    clearStatistics();
    analysedSamples = 0;
    firstEstimate = true;
    decimation = 1;
    roughOffset = 0;
}

int LatencyEstimator::prepareForMeasurement (float newSampleRate) noexcept
{
    // A measurement overtakes the preparations asked for before it; taken at its
    // first estimate, a restart (as on connection) would end the coarse search at once.
    prepareRequest.exchange (false);
    restartRequest.exchange (false);

    prepare (newSampleRate);
    decimation = (int) std::ceil ((float) ringLength / (float) fftSize);
    return decimation;
}

void LatencyEstimator::restart (int newRoughOffset) noexcept
{
    decimation = 1;
    roughOffset = newRoughOffset;
    clearStatistics();
    firstEstimate = true;
    samplesSinceEstimate = estimateInterval;
}

void LatencyEstimator::reset() noexcept
{
    clearStatistics();
    analysedSamples = 0;
}

void LatencyEstimator::clearStatistics() noexcept
{
    // An empty histogram counts every lag 0 times, so most frequent lag 0 is the
    // state before the first estimate.
    lagHistogram.clear();
    mostFrequentLag = 0;
    numEstimates = 0;
}

void LatencyEstimator::requestPrepare() noexcept
{
    prepareRequest.exchange (true);
}

void LatencyEstimator::requestRestart (int newRoughOffset) noexcept
{
    pendingRoughOffset.store (newRoughOffset);
    restartRequest.exchange (true);
}

//==============================================================================
std::pair<int, int> LatencyEstimator::process (const float* processed, const float* bypassed, int numSamples) noexcept
{
    if (prepareRequest.exchange (false))
        prepare (sampleRate);

    if (restartRequest.exchange (false))
        restart (pendingRoughOffset.load());

    if (resetRequest.exchange (false))
        reset();

    if (numSamples > 0 && hasSignal (processed, bypassed, numSamples))
    {
        analysedSamples += numSamples;
        append (ringProcessed, writeIndexProcessed, processed, numSamples);
        append (ringBypassed, writeIndexBypassed, bypassed, numSamples);
        samplesWritten += numSamples;

        if (decimation.get() > 1)
        {
            appendPoints (ringProcessed, writeIndexProcessed, pointsProcessed);
            appendPoints (ringBypassed, writeIndexBypassed, pointsBypassed);
            pointsWritten = samplesWritten / decimation.get();
        }

        // At high rates one estimate stands for several short blocks: the cross-correlation
        // costs the same at any rate, the blocks get shorter.
        samplesSinceEstimate += numSamples;
        const auto due = samplesSinceEstimate >= estimateInterval;
        const auto covered = std::exchange (samplesSinceEstimate, due ? 0 : samplesSinceEstimate);

        if (const auto lag = due ? estimateLag() : std::nullopt)
        {
            estimatedSamples += covered;

            if (firstEstimate)
            {
                smoothedLag = *lag;
                firstEstimate = false;
            }
            else
            {
                smoothedLag = (1.0 - smoothingFactor) * smoothedLag + smoothingFactor * *lag;
            }

            // Strictly more: on a tie the lag that got there first stays.
            const auto count = lagHistogram.add (*lag);
            ++numEstimates;

            if (count > lagHistogram.getCount (mostFrequentLag))
                mostFrequentLag = *lag;
        }
    }

    return { mostFrequentLag, (int) std::lround (smoothedLag) };
}

bool LatencyEstimator::hasSignal (const float* processed, const float* bypassed, int numSamples) noexcept
{
    static constexpr float silence = 1.0e-5f;
    float sum = 0.0f;

    for (int i = 0; i < numSamples; ++i)
        sum += processed[i] * processed[i] + bypassed[i] * bypassed[i];

    // A NaN or Inf from the chain under test is no signal either: in the rings it would
    // turn every correlation into NaN, and each of those into the same wrong lag.
    return std::isfinite (sum) && std::sqrt (sum / (float) (2 * numSamples)) > silence;
}

void LatencyEstimator::append (std::vector<float>& ring, int& writeIndex, const float* samples, int numSamples) noexcept
{
    // Of a block longer than the ring only its last ring length of samples remain.
    if (numSamples > ringLength)
    {
        const auto skipped = numSamples - ringLength;
        writeIndex = (int) ((writeIndex + (juce::int64) skipped) % ringLength);
        samples += skipped;
        numSamples = ringLength;
    }

    while (numSamples > 0)
    {
        const auto run = std::min (numSamples, ringLength - writeIndex);
        std::copy_n (samples, run, ring.begin() + writeIndex);
        samples += run;
        numSamples -= run;
        writeIndex += run;

        if (writeIndex == ringLength)
            writeIndex = 0;
    }
}

void LatencyEstimator::appendPoints (const std::vector<float>& ring, int writeIndex, std::vector<float>& points) noexcept
{
    // Groups start at whole multiples of the decimation since prepare; the samples of a
    // group not yet complete wait for the next block.
    const auto d = decimation.get();
    const auto complete = samplesWritten / d;
    auto numNew = (int) std::min (complete - pointsWritten, (juce::int64) pointRingLength);
    const auto pending = (int) (samplesWritten - complete * d);
    auto newest = ((writeIndex - 1 - pending) % ringLength + ringLength) % ringLength;
    auto end = (int) (complete % pointRingLength);

    // The newest points first, in runs that end where the point ring does.
    while (numNew > 0)
    {
        if (end == 0)
            end = pointRingLength;

        const auto run = std::min (numNew, end);
        boxAverage (ring.data(), ringLength, newest, d, points.data() + end - run, run);
        newest = (int) ((((juce::int64) newest - (juce::int64) run * d) % ringLength + ringLength) % ringLength);
        end -= run;
        numNew -= run;
    }
}

//==============================================================================
namespace
{
    // destination[-i] = the mean of newest[-i x decimation - j] for j below decimation,
    // summed in the order of j, for i below numPoints: all samples lie in one run.
    void averageRun (const float* newest, int decimation, float* destination, int numPoints) noexcept
    {
        const auto divisor = (float) decimation;
        auto i = 0;

        // A mean of one sample is still a sum from zero, so -0 becomes +0 as in any other mean.
        if (decimation == 1)
        {
            for (; i < numPoints; ++i)
                destination[-i] = (0.0f + newest[-i]) / divisor;

            return;
        }

        // Several means at once: their sums do not wait for one another.
        constexpr int lanes = 8;

        for (; i + lanes <= numPoints; i += lanes)
        {
            float sums[lanes] = {};
            const auto* first = newest - i * decimation;

            for (int j = 0; j < decimation; ++j)
                for (int lane = 0; lane < lanes; ++lane)
                    sums[lane] += first[-(lane * decimation + j)];

            for (int lane = 0; lane < lanes; ++lane)
                destination[-(i + lane)] = sums[lane] / divisor;
        }

        for (; i < numPoints; ++i)
        {
            float sum = 0.0f;

            for (int j = 0; j < decimation; ++j)
                sum += newest[-(i * decimation + j)];

            destination[-i] = sum / divisor;
        }
    }
}

void LatencyEstimator::boxAverage (const float* ring, int ringLength, int newest, int decimation,
                                   float* destination, int numPoints) noexcept
{
    jassert (decimation >= 1 && decimation <= ringLength && juce::isPositiveAndBelow (newest, ringLength));

    // Each mean sums its samples newest first, as one would sample by sample, but the
    // ring's start is looked for once per run of whole means, not once per sample.
    auto position = newest;
    auto point = numPoints - 1;

    while (point >= 0)
    {
        const auto wholeMeans = std::min (point + 1, (position + 1) / decimation);
        averageRun (ring + position, decimation, destination + point, wholeMeans);
        position -= wholeMeans * decimation;
        point -= wholeMeans;

        if (point < 0)
            break;

        if (position < 0)
        {
            position += ringLength;
            continue;
        }

        // This mean reaches over the ring's start.
        float sum = 0.0f;
        auto remaining = decimation - (position + 1);

        for (; position >= 0; --position)
            sum += ring[position];

        for (position = ringLength - 1; remaining > 0; --remaining, --position)
            sum += ring[position];

        destination[point--] = sum / (float) decimation;
    }
}

namespace
{
    // Spelt out: std::complex's product calls a library routine for its infinity
    // rules, several times slower.
    std::complex<float> multiply (std::complex<float> a, std::complex<float> b) noexcept
    {
        return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
    }

    std::complex<float> timesI (std::complex<float> a) noexcept { return { -a.imag(), a.real() }; }

    // Bin k of a real signal from bin k (z) and the conjugate of bin halfSize - k
    // (mirrored) of the half-size transform of its even (real) and odd (imaginary)
    // samples, with twiddle = e^(-2 pi i k / fftSize).
    std::complex<float> joinHalves (std::complex<float> z, std::complex<float> mirrored, std::complex<float> twiddle) noexcept
    {
        const auto even = (z + mirrored) * 0.5f;
        const auto odd = -timesI ((z - mirrored) * 0.5f);
        return even + multiply (twiddle, odd);
    }

    // The reverse of joinHalves: from bin k (x) and the conjugate of bin halfSize - k
    // (mirrored) of a real signal's spectrum, bin k of the half-size transform of its
    // even and odd samples.
    std::complex<float> splitHalves (std::complex<float> x, std::complex<float> mirrored, std::complex<float> twiddle) noexcept
    {
        const auto even = (x + mirrored) * 0.5f;
        const auto odd = multiply ((x - mirrored) * 0.5f, std::conj (twiddle));
        return even + timesI (odd);
    }
}

// Both transforms rework their bins in place, a bin and its mirror together: with
// separate input and output arrays, loads and stores whose addresses differ by a
// multiple of the page size slowed this several times.
void LatencyEstimator::forwardReal (const std::complex<float>* window, std::complex<float>* spectrum) noexcept
{
    halfFft->perform (window, spectrum, false);
    spectrum[halfSize] = spectrum[0];

    for (int k = 0; k <= halfSize / 2; ++k)
    {
        const auto mirror = halfSize - k;
        const auto z = spectrum[k], zMirror = spectrum[mirror];
        spectrum[k] = joinHalves (z, std::conj (zMirror), twiddles[(size_t) k]);
        spectrum[mirror] = joinHalves (zMirror, std::conj (z), twiddles[(size_t) mirror]);
    }
}

void LatencyEstimator::inverseReal (std::complex<float>* spectrum, std::complex<float>* output) noexcept
{
    for (int k = 0; k <= halfSize / 2; ++k)
    {
        const auto mirror = halfSize - k;
        const auto x = spectrum[k], xMirror = spectrum[mirror];
        spectrum[k] = splitHalves (x, std::conj (xMirror), twiddles[(size_t) k]);
        spectrum[mirror] = splitHalves (xMirror, std::conj (x), twiddles[(size_t) mirror]);
    }

    halfFft->perform (spectrum, output, true);
}

namespace
{
    // In double precision, so that an offset of any size leaves the noise on it its
    // weight; in several sums at once, which do not wait for one another.
    double sumOf (const float* samples, int numSamples) noexcept
    {
        constexpr int lanes = 8;
        double sums[lanes] = {};
        int i = 0;

        for (; i + lanes <= numSamples; i += lanes)
            for (int lane = 0; lane < lanes; ++lane)
                sums[lane] += samples[i + lane];

        for (; i < numSamples; ++i)
            sums[0] += samples[i];

        return std::accumulate (std::begin (sums), std::end (sums), 0.0);
    }
}

bool LatencyEstimator::readWindow (const float* ring, int length, int written, int newest, float* window) noexcept
{
    // Ring positions from 'written' on hold nothing yet. Read as zeros they would make a
    // step against a signal with an offset (a chain's DC) that outweighs the noise; so
    // the window is taken about the mean of what was written, and the rest is that mean.
    // The window lies in at most two runs of the ring, the first up to the ring's end;
    // the written part of each run is its beginning.
    const auto first = newest - (fftSize - 1);
    const std::pair<int, int> runs[] = { { first < 0 ? first + length : first, first < 0 ? -first : fftSize },
                                         { 0, first < 0 ? newest + 1 : 0 } };
    double sum = 0.0;
    int numWritten = 0;
    auto* destination = window;

    for (const auto& [from, count] : runs)
    {
        const auto writtenInRun = std::clamp (written - from, 0, count);
        std::copy_n (ring + from, writtenInRun, destination);
        std::fill_n (destination + writtenInRun, count - writtenInRun, 0.0f);
        sum += sumOf (destination, writtenInRun);
        numWritten += writtenInRun;
        destination += count;
    }

    if (numWritten == 0)
        return false;

    const auto mean = (float) (sum / numWritten);
    auto varies = false;
    destination = window;

    for (const auto& [from, count] : runs)
    {
        const auto writtenInRun = std::clamp (written - from, 0, count);

        if (writtenInRun > 0)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (destination, writtenInRun);
            varies |= range.getStart() < range.getEnd();
            juce::FloatVectorOperations::add (destination, -mean, writtenInRun);
        }

        destination += count;
    }

    return varies;
}

std::optional<int> LatencyEstimator::estimateLag() noexcept
{
    const auto d = decimation.get();
    const auto decimated = d > 1;

    // In 64 bits, so that no rough offset can overflow the window arithmetic. While
    // decimating the bypassed window lies a whole number of points back.
    const auto offset = (juce::int64) (fftSize / 8) + roughOffset.get();
    const auto offsetPoints = decimated ? (juce::int64) std::floor (((double) offset + d / 2) / d) : offset;

    const auto length = decimated ? pointRingLength : ringLength;
    const auto written = (int) std::min (decimated ? pointsWritten : samplesWritten, (juce::int64) length);
    const auto wrap = [length] (juce::int64 index) { return (int) (((index % length) + length) % length); };
    const auto newestProcessed = decimated ? pointsWritten - 1 : (juce::int64) writeIndexProcessed - 1;
    const auto newestBypassed = (decimated ? pointsWritten : (juce::int64) writeIndexBypassed) - offsetPoints - 1;

    auto* processedWindow = reinterpret_cast<float*> (workProcessed.data());
    auto* bypassedWindow = reinterpret_cast<float*> (workBypassed.data());

    // A window without variation (a silent or muted side, or only an offset) has no lag to find.
    if (! readWindow (decimated ? pointsProcessed.data() : ringProcessed.data(), length, written, wrap (newestProcessed), processedWindow)
        || ! readWindow (decimated ? pointsBypassed.data() : ringBypassed.data(), length, written, wrap (newestBypassed), bypassedWindow))
        return {};

    // Real transforms through complex ones of half the size: JUCE's real-only
    // transforms allocate on every call with FFTW, its complex ones do not.
    forwardReal (workProcessed.data(), workCross.data());
    forwardReal (workBypassed.data(), spectrumBypassed.data());

    // Processed times the conjugate of bypassed: its inverse is the circular
    // cross-correlation. Bins above fftSize / 2 mirror these.
    for (int k = 0; k <= halfSize; ++k)
        workCross[(size_t) k] = multiply (workCross[(size_t) k], std::conj (spectrumBypassed[(size_t) k]));

    inverseReal (workCross.data(), workProcessed.data());
    const auto* correlation = processedWindow;

    // The strongest correlation of either sign: a chain that inverts the polarity
    // correlates as strongly, but negatively. The first of equal maxima wins; when
    // every value is 0 the peak stays at 0.
    const auto range = juce::FloatVectorOperations::findMinAndMax (correlation, fftSize);
    const auto highest = std::max (-range.getStart(), range.getEnd());
    const auto isPeak = [highest] (float value) { return std::abs (value) == highest; };
    const auto peak = highest > std::numeric_limits<float>::min()
                          ? (int) (std::find_if (correlation, correlation + fftSize, isPeak) - correlation)
                          : 0;

    const auto shift = peak < fftSize / 2 ? peak : peak - fftSize;
    const auto lag = (offsetPoints + shift) * d;

    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), lag);
}
