#pragma once

#include "views/plot/AxisSet.h"
#include "CurveColumnList.h"
#include "FreqResponseSeries.h"

#include <vector>

struct ModeDependentParameter;

/** Turns one series' spectrum results into the paths the spectrum display draws: the
    levels of A and B as closed areas, their phases, the difference and the phase
    difference, merged into pixel columns, and the peak markers.

    Render thread only; rebuild reads the engine's results, so its caller holds the
    engine's analysis lock.
*/
class SpectrumCurveBuilder
{
public:
    enum Curve { levelA, levelB, difference, phaseA, phaseB, phaseDifference, numCurves };

    /** What one rebuild needs besides the series and the axes, read once per paint. */
    struct Options
    {
        int analysisMode = 0;
        int fftLength = 1024;           // bins read: fftLength / 2
        double sampleRate = 44100.0;
        bool windowed = false;
        bool showA = true, showB = true, showAPhase = false, showBPhase = false;
        bool showDiff = true, showPhaseDiff = false, showPeak = false;
        bool diffOnLeftAxis = false, phaseOnLeftAxis = false;
        float slope = 0.0f;             // dB per octave about 1 kHz, spectrum mode only
        int numMarkers = 5;             // per curve

        bool operator== (const Options&) const = default;

        /** The options of a mode's display record. */
        static Options from (const ModeDependentParameter&, int analysisMode, int fftLength,
                             double sampleRate, bool windowed);
    };

    /** The level a bin's power is drawn at: as a density in dB outside the Hammerstein
        mode (with the slope in the spectrum mode), as it is in that mode. */
    static float levelOf (float power, int bin, float frequency, const Options&) noexcept;

    /** Rebuilds the series' paths and peak lists. Outside the Hammerstein mode a series
        without a completed frame gets no paths and no peaks. */
    void rebuild (FreqResponseSeries&, const AxisSet&, const Options&);

    /** Whether every shown curve is short enough to draw: a path as long as
        fftLength x the plot height x 0.5, both in physical pixels, means the scale is broken. */
    static bool passesGuard (const FreqResponseSeries&, const AxisSet&, const Options&);

    CurveColumnList curveColumns[numCurves];
    std::vector<float> levelSteps[3];    // first differences of A, B and the difference along the bins

private:
    void findPeaks (int curve, std::vector<PeakMarker>& peaks, const Options&);
    void updateBinPositions (const AxisSet&, const Options&);
    static float octavesFromKilohertz (float frequency) noexcept;
    static float levelAt (float power, int bin, float octaves, const Options&) noexcept;

    // Each bin's physical pixel column and its distance from 1 kHz, kept while
    // the transform, the rate and the frequency axis stay: the logarithm per bin is
    // most of a rebuild's arithmetic.
    struct BinPosition { float x, octaves; int dataBin; };   // octaves from 1 kHz
    std::vector<BinPosition> binPositions;
    struct { int fftLength = 0; double sampleRate = 0.0; Axis x; float renderScale = 0.0f; } positionsBuiltFor;
};
