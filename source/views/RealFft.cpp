#include "RealFft.h"

#include <cmath>

RealFft::RealFft (int order)
    : size (1 << order),
      halfTransform (order - 1),
      twiddles ((size_t) (size / 2)),
      scratch ((size_t) (size / 2))
{
    jassert (order >= 1);

    for (int k = 0; k < size / 2; ++k)
        twiddles[(size_t) k] = (Complex) std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * k / size);
}

void RealFft::performForward (float* data) noexcept
{
    // Z = FFT(x[2n] + j x[2n + 1]): the even samples' spectrum is (Z[k] + Z*[N/2 - k]) / 2,
    // the odd samples' is (Z[k] - Z*[N/2 - k]) / 2j, and X[k] = even + W^k odd.
    const auto half = size / 2;
    auto* bins = reinterpret_cast<Complex*> (data);
    halfTransform.perform (bins, scratch.data(), false);

    // Written out: std::complex's product checks for infinities on every call.
    for (int k = 0; k <= half; ++k)
    {
        const auto z = scratch[(size_t) (k % half)];
        const auto mirrored = std::conj (scratch[(size_t) ((half - k) % half)]);
        const auto evenRe = 0.5f * (z.real() + mirrored.real()), evenIm = 0.5f * (z.imag() + mirrored.imag());
        const auto oddRe = 0.5f * (z.imag() - mirrored.imag()), oddIm = -0.5f * (z.real() - mirrored.real());
        const auto twiddle = k < half ? twiddles[(size_t) k] : Complex (-1.0f, 0.0f);
        bins[k] = { evenRe + twiddle.real() * oddRe - twiddle.imag() * oddIm,
                    evenIm + twiddle.real() * oddIm + twiddle.imag() * oddRe };
    }

    for (int k = 1; k < half; ++k)
        bins[size - k] = std::conj (bins[k]);
}
