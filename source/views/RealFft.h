#pragma once

#include <juce_dsp/juce_dsp.h>

#include <complex>
#include <vector>

/** The forward transform of N real samples into all N complex bins, in place, as
    juce::dsp::FFT::performRealOnlyForwardTransform gives them, but without touching
    the heap while it runs: FFTW buffers its in-place real transforms through the heap
    on every call. This one takes the samples as N/2 complex pairs, runs the
    FFTW-backed N/2-point complex transform out of place into its own scratch, and
    unpacks the result into the real signal's spectrum.

    Built on the message thread (the plan costs milliseconds); performForward runs on
    one thread at a time.
*/
class RealFft
{
public:
    explicit RealFft (int order);

    int getSize() const noexcept { return size; }

    /** data holds N samples on entry and N complex bins, interleaved real and
        imaginary (2N floats), on return. */
    void performForward (float* data) noexcept;

private:
    using Complex = std::complex<float>;

    const int size;
    juce::dsp::FFT halfTransform;
    std::vector<Complex> twiddles;      // e^(-j 2 pi k / N), k < N / 2
    std::vector<Complex> scratch;       // N / 2 bins of the pairs' transform

    JUCE_DECLARE_NON_COPYABLE (RealFft)
};
