#include "RealFft.h"

#include <cmath>
#include <cstring>

namespace
{
    // FFTW's planner is not thread-safe, and JUCE plans under a lock of its own. Making
    // the planner thread-safe when the module loads, before anything plans, covers both.
    const struct PlannerGuard
    {
        PlannerGuard() noexcept { fftwf_make_planner_thread_safe(); }
    } plannerGuard;

    std::complex<float>* allocateAligned (int count)
    {
        return static_cast<std::complex<float>*> (fftwf_malloc (sizeof (std::complex<float>) * (size_t) count));
    }
}

RealFft::RealFft (int order)
    : size (1 << order),
      pairs (allocateAligned (size / 2)),
      pairSpectrum (allocateAligned (size / 2)),
      twiddles ((size_t) (size / 2))
{
    jassert (order >= 1);

    plan = fftwf_plan_dft_1d (size / 2, reinterpret_cast<fftwf_complex*> (pairs.get()),
                              reinterpret_cast<fftwf_complex*> (pairSpectrum.get()), FFTW_FORWARD, FFTW_ESTIMATE);

    for (int k = 0; k < size / 2; ++k)
        twiddles[(size_t) k] = (Complex) std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * k / size);
}

RealFft::~RealFft()
{
    fftwf_destroy_plan (plan);
}

void RealFft::performForward (float* data) noexcept
{
    // Z = FFT(x[2n] + j x[2n + 1]): the even samples' spectrum is (Z[k] + Z*[N/2 - k]) / 2,
    // the odd samples' is (Z[k] - Z*[N/2 - k]) / 2j, and X[k] = even + W^k odd.
    const auto half = size / 2;
    auto* bins = reinterpret_cast<Complex*> (data);
    std::memcpy (pairs.get(), bins, sizeof (Complex) * (size_t) half);
    fftwf_execute (plan);

    const auto* z = pairSpectrum.get();

    // Written out: std::complex's product checks for infinities on every call.
    for (int k = 0; k <= half; ++k)
    {
        const auto zk = z[k % half];
        const auto mirrored = std::conj (z[(half - k) % half]);
        const auto evenRe = 0.5f * (zk.real() + mirrored.real()), evenIm = 0.5f * (zk.imag() + mirrored.imag());
        const auto oddRe = 0.5f * (zk.imag() - mirrored.imag()), oddIm = -0.5f * (zk.real() - mirrored.real());
        const auto twiddle = k < half ? twiddles[(size_t) k] : Complex (-1.0f, 0.0f);
        bins[k] = { evenRe + twiddle.real() * oddRe - twiddle.imag() * oddIm,
                    evenIm + twiddle.real() * oddIm + twiddle.imag() * oddRe };
    }

    for (int k = 1; k < half; ++k)
        bins[size - k] = std::conj (bins[k]);
}
