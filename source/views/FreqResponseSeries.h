#pragma once

/** One drawable set of spectrum results: where the display finds the spectra and the
    averaged powers of a series' two signals.

    The spectrum engine sets these pointers under its analysis lock and the display
    reads them, and what they point at, only under the same lock.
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
};
