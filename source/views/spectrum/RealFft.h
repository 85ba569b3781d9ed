#pragma once

#include <juce_core/juce_core.h>

#include <fftw3.h>

#include <complex>
#include <memory>
#include <vector>

/** The forward transform of N real samples into all N complex bins, in place, as
    juce::dsp::FFT::performRealOnlyForwardTransform gives them, for the analysis
    workers, which must not touch the heap: FFTW buffers its in-place real transforms
    through the heap on every call, and the plans JUCE makes do without FFTW's vector
    code. This one copies the samples, taken as N/2 complex pairs, into aligned
    storage, runs an N/2-point FFTW complex transform planned on that storage, and
    unpacks the result into the real signal's spectrum.

    Built on the message thread (planning costs milliseconds and is made thread-safe
    process-wide); performForward runs on one thread at a time.
*/
class RealFft
{
public:
    explicit RealFft (int order);
    ~RealFft();

    int getSize() const noexcept { return size; }

    /** data holds N samples on entry and N complex bins, interleaved real and
        imaginary (2N floats), on return. */
    void performForward (float* data) noexcept;

private:
    using Complex = std::complex<float>;

    struct FftwFree { void operator() (Complex* p) const noexcept { fftwf_free (p); } };
    using AlignedBins = std::unique_ptr<Complex[], FftwFree>;

    const int size;
    AlignedBins pairs;                  // the samples as N / 2 complex values
    AlignedBins pairSpectrum;           // their N / 2-point transform
    fftwf_plan plan = nullptr;
    std::vector<Complex> twiddles;      // e^(-j 2 pi k / N), k < N / 2

    JUCE_DECLARE_NON_COPYABLE (RealFft)
};
