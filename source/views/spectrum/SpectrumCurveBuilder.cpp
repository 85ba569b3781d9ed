/*
 * Turns one series' per-bin power and complex spectrum into paths in physical pixels and into peak
 * lists. rebuild clears everything and returns early when a source is missing or, outside the
 * Hammerstein mode, no frame has completed. Otherwise it takes each bin's pixel column and octave
 * distance from a cache that updateBinPositions refills only when the transform, the rate, the
 * render scale or the x axis change. It converts each bin's power to a level, adds one point per
 * shown curve to that curve's column list, and then builds the paths from the lists. When peaks
 * are shown, the bin-to-bin level steps stored during the loop feed findPeaks.
 */
#include "SpectrumCurveBuilder.h"
#include "SpectrumLevels.h"
#include "engine/settings/ModeDependentParameter.h"
#include "engine/settings/ParameterValues.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Pixel coordinates of a broken scale (a range of no width, a giant one) are held
    // where they still convert to int and still draw off the plot.
    constexpr float pixelLimit = 1.0e6f;

    // Scales a logical pixel to a physical one and truncates it toward zero. For example, 12.7 at
    // scale 2 gives 25.4 and then 25. NaN goes to +pixelLimit, and infinities are clamped to the
    // limit before the int cast, so the cast stays defined.
    float physical (float logicalPixel, float renderScale) noexcept
    {
        const auto p = logicalPixel * renderScale;

        if (std::isnan (p))
            return pixelLimit;

        return (float) (int) juce::jlimit (-pixelLimit, pixelLimit, p);
    }

    // Traces each column's yMin, then drops to the base at the last column and returns along the
    // base to the first column, closing an area under the curve; an empty list adds nothing.
    void buildLevelPath (juce::Path& path, const CurveColumnList& list, float base)
    {
        const auto& columns = list.columns;

        if (columns.empty())
            return;

        path.startNewSubPath (columns.front().x, columns.front().yMin);

        for (size_t i = 1; i < columns.size(); ++i)
            path.lineTo (columns[i].x, columns[i].yMin);

        path.lineTo (columns.back().x, base);
        path.lineTo (columns.front().x, base);
        path.closeSubPath();
    }

    // A merged column becomes a vertical stroke.
    void buildLinePath (juce::Path& path, const CurveColumnList& list)
    {
        bool first = true;

        for (const auto& c : list.columns)
        {
            // The first column opens the subpath at its yMax; each later column is joined to the
            // previous one.
            if (first)
                path.startNewSubPath (c.x, c.yMax);
            else
                path.lineTo (c.x, c.yMax);

            first = false;

            if (c.yMin != c.yMax)
                path.lineTo (c.x, c.yMin);
        }
    }

    void buildMidpointPath (juce::Path& path, const CurveColumnList& list)
    {
        bool first = true;

        for (const auto& c : list.columns)
        {
            // One point per column, halfway between its extremes.
            const auto y = (c.yMin + c.yMax) * 0.5f;

            if (first)
                path.startNewSubPath (c.x, y);
            else
                path.lineTo (c.x, y);

            first = false;
        }
    }

    float phaseOf (const float* spectrum, int bin) noexcept
    {
        // The spectrum is interleaved, real then imaginary, so bin n sits at floats 2n and 2n + 1.
        return SpectrumLevels::phaseDegrees (spectrum[2 * bin], spectrum[2 * bin + 1]);
    }
}

SpectrumCurveBuilder::Options SpectrumCurveBuilder::Options::from (const ModeDependentParameter& display, int analysisMode,
                                                                   int fftLength, double sampleRate, bool windowed)
{
    Options o;
    o.analysisMode = analysisMode;
    o.fftLength = fftLength;
    o.sampleRate = sampleRate;
    o.windowed = windowed;
    o.showA = display.showA;
    o.showB = display.showB;
    o.showAPhase = display.showAPhase;
    o.showBPhase = display.showBPhase;
    o.showDiff = display.showDiff;
    o.showPhaseDiff = display.showPhaseDiff;
    o.showPeak = display.showPeak;
    // An axis setting of 1 puts the curve on the left axis y1; any other value puts it on y2.
    o.diffOnLeftAxis = display.diffAxis.get() == 1;
    o.phaseOnLeftAxis = display.phaseAxis.get() == 1;
    o.slope = display.spaSlope;
    o.numMarkers = display.spaNumMarker;
    return o;
}

float SpectrumCurveBuilder::levelOf (float power, int bin, float frequency, const Options& o) noexcept
{
    // Same result as rebuild's per-bin level, with the octave distance computed here rather than
    // taken from the cache.
    return levelAt (power, bin, octavesFromKilohertz (frequency), o);
}

float SpectrumCurveBuilder::octavesFromKilohertz (float frequency) noexcept
{
    // Frequencies are floored at 0.1 Hz, so bin 0 at 0 Hz gives about -13.3 octaves instead of
    // minus infinity; 4000 Hz gives 2 and 250 Hz gives -2.
    return std::log2 (std::max (frequency, 0.1f) / 1000.0f);
}

float SpectrumCurveBuilder::levelAt (float power, int bin, float octaves, const Options& o) noexcept
{
    if (o.analysisMode == analysisModeHammerstein)
        return SpectrumLevels::rawLevel (power);

    // Every mode except the Hammerstein one scales the power to a density; only the spectrum mode
    // then tilts it. For example, a slope of 3 dB per octave lifts a 4 kHz bin by 6 dB.
    auto level = SpectrumLevels::binLevel (power, bin, o.fftLength, o.sampleRate, o.windowed);

    if (o.analysisMode == analysisModeSpectrum)
        level += o.slope * octaves;

    return level;
}

void SpectrumCurveBuilder::rebuild (FreqResponseSeries& series, const AxisSet& axes, const Options& o)
{
    for (auto* path : { &series.levelPathA, &series.levelPathB, &series.phasePathA,
                        &series.phasePathB, &series.diffPath, &series.phaseDiffPath })
        path->clear();

    for (auto& list : curveColumns)
        list.clear();

    const auto half = o.fftLength / 2;

    // Missing sources or a transform of under two points leave the cleared paths, while the peak
    // lists keep their old contents.
    if (series.powerA == nullptr || series.powerB == nullptr || series.spectrumA == nullptr
        || series.spectrumB == nullptr || half < 1)
        return;

    // Without a frame since the reset the sources hold silence, and a difference of
    // silence would be a flat 0 dB or 0 degrees that nothing measured: nothing is drawn.
    // The Hammerstein display keeps its identification.
    if (o.analysisMode != analysisModeHammerstein && ! series.hasCompletedFrame)
    {
        for (auto& peaks : series.peaks)
            peaks.clear();

        return;
    }

    // The step buffers are sized only when peaks are shown; findPeaks is called only then.
    if (o.showPeak)
        for (auto& steps : levelSteps)
            steps.resize ((size_t) half);

    updateBinPositions (axes, o);
    const auto s = axes.renderScale;
    const auto& diffAxis = o.diffOnLeftAxis ? axes.y1 : axes.y2;
    const auto& phaseAxis = o.phaseOnLeftAxis ? axes.y1 : axes.y2;
    // The last level of A, B and the difference, used to form the next step.
    float previous[3] {};

    for (int i = 0; i < half; ++i)
    {
        const auto [px, octaves, dataBin] = binPositions[(size_t) i];
        // The level uses the bin's own index i, while the power may come from dataBin, which
        // differs only for bin 0 on a logarithmic axis.
        const auto a = levelAt (series.powerA[dataBin], i, octaves, o);
        const auto b = levelAt (series.powerB[dataBin], i, octaves, o);
        const float levels[] = { a, b, a - b };

        if (o.showPeak)
        {
            for (int k = 0; k < (o.showDiff ? 3 : 2); ++k)
            {
                // Bin 0 stores its level itself and later bins store the change from the previous
                // bin, so the running sum in findPeaks rebuilds each level. The difference's steps
                // are kept only when the difference is shown.
                levelSteps[k][(size_t) i] = i == 0 ? levels[k] : levels[k] - previous[k];
                previous[k] = levels[k];
            }
        }

        if (o.showA)
            curveColumns[levelA].add (px, physical (axes.y1.valueToPixel (a), s));

        if (o.showB)
            curveColumns[levelB].add (px, physical (axes.y1.valueToPixel (b), s));

        // The difference is plotted in dB on whichever axis the options chose; A and B always use
        // y1.
        if (o.showDiff)
            curveColumns[difference].add (px, physical (diffAxis.valueToPixel (a - b), s));

        if (o.showPhaseDiff)
        {
            // Not wrapped: it spans -360 to 360 degrees.
            const auto d = phaseOf (series.spectrumA, dataBin) - phaseOf (series.spectrumB, dataBin);
            curveColumns[phaseDifference].add (px, physical (phaseAxis.valueToPixel (d), s));
        }

        if (o.showAPhase)
            curveColumns[phaseA].add (px, physical (phaseAxis.valueToPixel (phaseOf (series.spectrumA, dataBin)), s));

        if (o.showBPhase)
            curveColumns[phaseB].add (px, physical (phaseAxis.valueToPixel (phaseOf (series.spectrumB, dataBin)), s));
    }

    // The level areas close at the pixel of -210 dB on y1.
    const auto base = physical (axes.y1.valueToPixel (-210.0f), s);

    if (o.showA)
        buildLevelPath (series.levelPathA, curveColumns[levelA], base);

    if (o.showB)
        buildLevelPath (series.levelPathB, curveColumns[levelB], base);

    // These are built unconditionally: a hidden curve's column list is empty, so its path stays
    // empty.
    buildLinePath (series.diffPath, curveColumns[difference]);
    buildLinePath (series.phasePathA, curveColumns[phaseA]);
    buildLinePath (series.phasePathB, curveColumns[phaseB]);
    buildMidpointPath (series.phaseDiffPath, curveColumns[phaseDifference]);

    if (o.showPeak)
    {
        findPeaks (0, series.peaks[0], o);
        findPeaks (1, series.peaks[1], o);

        // Without the difference its markers keep what they had.
        if (o.showDiff)
            findPeaks (2, series.peaks[2], o);
    }
}

void SpectrumCurveBuilder::updateBinPositions (const AxisSet& axes, const Options& o)
{
    auto& key = positionsBuiltFor;
    const auto& x = axes.x;

    // Exact comparison of every key field; any change, including a new render scale alone,
    // recomputes all positions.
    if (key.fftLength == o.fftLength && key.sampleRate == o.sampleRate && key.renderScale == axes.renderScale
        && key.x.pixelStart == x.pixelStart && key.x.pixelEnd == x.pixelEnd && key.x.valueStart == x.valueStart
        && key.x.valueEnd == x.valueEnd && key.x.logScale == x.logScale)
        return;

    const auto half = o.fftLength / 2;
    // Bin spacing in Hz; for example, 48000 / 1024 gives 46.875 Hz.
    const auto binWidth = (float) (o.sampleRate / o.fftLength);
    binPositions.resize ((size_t) half);

    for (int i = 0; i < half; ++i)
    {
        auto f = (float) i * binWidth;
        auto dataBin = i;

        // Bin 0 has no place on a logarithmic axis: bin 1's data is shown at 1 Hz.
        if (x.logScale && f <= 0.0f)
        {
            f = 1.0f;
            // With a transform of only two points, half is 1 and bin 0 falls back on itself.
            dataBin = std::min (1, half - 1);
        }

        binPositions[(size_t) i] = { physical (x.valueToPixel (f), axes.renderScale), octavesFromKilohertz (f), dataBin };
    }

    // The key is stored only after the table is complete.
    key.fftLength = o.fftLength;
    key.sampleRate = o.sampleRate;
    key.renderScale = axes.renderScale;
    key.x = x;
}

void SpectrumCurveBuilder::findPeaks (int curve, std::vector<PeakMarker>& peaks, const Options& o)
{
    const auto& steps = levelSteps[curve];
    const auto binWidth = (float) (o.sampleRate / o.fftLength);
    // The loop never reads beyond the bins that the current transform produced.
    const auto count = std::min ((int) steps.size(), o.fftLength / 2);
    float value = 0.0f;

    peaks.clear();

    // Bin j is a peak when the curve rises into it and falls after it; a plateau of
    // equal bins is none.
    for (int j = 0; j + 1 < count; ++j)
    {
        // After adding step j, value is the level of bin j.
        value += steps[(size_t) j];

        // A positive step into j followed by a step of the opposite sign marks a peak; a zero step
        // on either side gives a product of 0, which is not below 0. The last bin is never tested.
        // Bin 0's step is its level, so it counts as rising only above 0 dB.
        if (steps[(size_t) j] > 0.0f && steps[(size_t) j] * steps[(size_t) j + 1] < 0.0f)
            peaks.push_back ({ (float) j * binWidth, value });
    }

    // A negative marker count keeps none, and a count above the peaks found keeps them all.
    const auto kept = (size_t) juce::jlimit (0, (int) peaks.size(), o.numMarkers);
    // The kept markers end up in order of falling level, not of frequency.
    std::partial_sort (peaks.begin(), peaks.begin() + (std::ptrdiff_t) kept, peaks.end(),
                       [] (const PeakMarker& a, const PeakMarker& b) { return a.level > b.level; });
    peaks.resize (kept);
}

bool SpectrumCurveBuilder::passesGuard (const FreqResponseSeries& series, const AxisSet& axes, const Options& o)
{
    // The paths are in physical pixels, so the plot height is too.
    const auto limit = (float) o.fftLength * (float) (axes.y1.pixelStart - axes.y1.pixelEnd) * axes.renderScale * 0.5f;

    const std::pair<bool, const juce::Path*> curves[] = {
        { o.showA, &series.levelPathA }, { o.showB, &series.levelPathB },
        { o.showAPhase, &series.phasePathA }, { o.showBPhase, &series.phasePathB },
        { o.showDiff, &series.diffPath }, { o.showPhaseDiff, &series.phaseDiffPath }
    };

    // Hidden curves are not measured; a NaN length fails the test, because the comparison is
    // written as a negation.
    for (const auto& [shown, path] : curves)
        if (shown && ! (path->getLength (juce::AffineTransform(), 0.6f) < limit))
            return false;

    return true;
}
