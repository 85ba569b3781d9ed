#pragma once

#include "PeakMarker.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** One drawable set of spectrum results: where the display finds the spectra and the
    averaged powers of a series' two signals, and the curves it built from them.

    The spectrum engine sets the source pointers and hasCompletedFrame under its
    analysis lock and the display reads them, and what they point at, only under the
    same lock. The peak
    lists and paths belong to the display's render thread alone.
*/
class FreqResponseSeries
{
public:
    FreqResponseSeries() = default;
    virtual ~FreqResponseSeries() = default;

    const float* spectrumA = nullptr;   // complex bins of the first signal, interleaved re, im
    const float* spectrumB = nullptr;   // complex bins of the second signal
    const float* powerA = nullptr;      // averaged power per bin of the first signal
    const float* powerB = nullptr;      // averaged power per bin of the second signal
    bool hasCompletedFrame = false;     // false until a frame completes after a reset: the sources hold silence

    std::vector<PeakMarker> peaks[3];   // of A, B and the difference, highest first
    juce::Path levelPathA, levelPathB;  // closed level areas
    juce::Path phasePathA, phasePathB;
    juce::Path diffPath, phaseDiffPath;

    JUCE_DECLARE_NON_COPYABLE (FreqResponseSeries)
};
