#include "HammersteinIdentifier.h"

#include <cmath>
#include <limits>

namespace
{
    using Complex = HammersteinIdentifier::Complex;

    constexpr Complex j { 0.0f, 1.0f };

    // x / s in the overflow-avoiding form that scales by the larger part of s; a
    // division that cannot be carried out gives NaN in both parts.
    Complex divide (Complex x, Complex s) noexcept
    {
        constexpr auto nan = std::numeric_limits<float>::quiet_NaN();

        if (std::isnan (s.real()) || std::isnan (s.imag()))
            return { nan, nan };

        if (std::abs (s.real()) >= std::abs (s.imag()))
        {
            const auto r = s.imag() / s.real();
            const auto d = s.real() + s.imag() * r;

            if (std::isnan (d) || d == 0.0f)
                return { nan, nan };

            return { (x.real() + x.imag() * r) / d, (x.imag() - x.real() * r) / d };
        }

        const auto r = s.real() / s.imag();
        const auto d = s.imag() + s.real() * r;

        if (std::isnan (d) || d == 0.0f)
            return { nan, nan };

        return { (x.real() * r + x.imag()) / d, (x.imag() * r - x.real()) / d };
    }

    // The sweep's time constant in seconds, rounded to single precision as the
    // generator rounds it.
    float timeConstantFor (double sampleRate) noexcept
    {
        return (float) (((double) HammersteinIdentifier::sweepLength / sampleRate)
                        / std::log ((double) HammersteinIdentifier::sweepFrequencyRatio));
    }
}

const std::array<std::array<Complex, HammersteinIdentifier::maxHarmonics>, HammersteinIdentifier::maxHarmonics>
    HammersteinIdentifier::hammersteinInverseMatrix {{
        { 1.0f, 0.0f, 3.0f, 0.0f, 5.0f, 0.0f, 7.0f, 0.0f },
        { 0.0f, -2.0f * j, 0.0f, -8.0f * j, 0.0f, -18.0f * j, 0.0f, -32.0f * j },
        { 0.0f, 0.0f, -4.0f, 0.0f, -20.0f, 0.0f, -56.0f, 0.0f },
        { 0.0f, 0.0f, 0.0f, 8.0f * j, 0.0f, 48.0f * j, 0.0f, 160.0f * j },
        { 0.0f, 0.0f, 0.0f, 0.0f, 16.0f, 0.0f, 112.0f, 0.0f },
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -32.0f * j, 0.0f, -256.0f * j },
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -64.0f, 0.0f },
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 128.0f * j }
    }};

HammersteinIdentifier::HammersteinIdentifier()
    : impulseResponse ((size_t) sweepLength),
      harmonicWindow ((size_t) harmonicLength),
      harmonicSpectra ((size_t) (maxHarmonics * harmonicLength))
{
}

void HammersteinIdentifier::identify (float* frame, double sampleRate, int numHarmonics) noexcept
{
    deconvolve (frame, sampleRate);

    // Harmonic m of the sweep is the sweep itself advanced by ln(m) x L x fs samples.
    const auto advancePerLogHarmonic = (double) timeConstantFor (sampleRate) * sampleRate;
    auto limit = sweepLength + harmonicLength;

    for (int m = 1; m <= juce::jlimit (1, maxHarmonics, numHarmonics); ++m)
        separateHarmonic (m, std::log ((double) m) * advancePerLogHarmonic, limit);
}

void HammersteinIdentifier::deconvolve (float* frame, double sampleRate) noexcept
{
    sweepForward.performForward (frame);

    // The transform of the samples divided by fs approximates the continuous spectrum,
    // which is what the sweep's analytic spectrum below describes.
    for (int i = 0; i < 2 * sweepLength; ++i)
        frame[i] = (float) ((double) frame[i] / sampleRate);

    auto* spectrum = reinterpret_cast<Complex*> (frame);
    const auto binWidth = sampleRate / sweepLength;
    const auto timeConstant = timeConstantFor (sampleRate);

    spectrum[0] = {};

    for (int k = 1; k < sweepLength; ++k)
    {
        // S(f) = 1/2 sqrt(L / f) exp(j (2 pi f L (1 - ln(f / f1)) - pi / 4)). The phase
        // reaches 10^5 radians: a bin frequency rounded to single precision would put
        // hundredths of a radian of noise into it, which shows as spurious harmonics.
        const auto f = (double) k * binWidth;
        const auto phase = (1.0 - std::log (f / (double) sweepStartFrequency))
                               * (f * 6.2831854820251465 * (double) timeConstant)
                           - 0.7853981852531433;
        const auto magnitude = 0.5f * std::sqrt (timeConstant / (float) f);
        const Complex sweepSpectrum { magnitude * (float) std::cos (phase), magnitude * (float) std::sin (phase) };

        spectrum[k] = divide (spectrum[k], sweepSpectrum);
    }

    for (int k = 1; k < sweepLength / 2; ++k)
        spectrum[sweepLength - k] = std::conj (spectrum[k]);

    sweepFft.perform (spectrum, impulseResponse.data(), true);

    for (auto& sample : impulseResponse)
        sample.imag (0.0f);
}

void HammersteinIdentifier::separateHarmonic (int harmonic, double advance, int& limit) noexcept
{
    const auto roundedAdvance = (int) std::round (advance);
    const auto start = sweepLength - roundedAdvance - harmonicLength / 2;
    const auto count = juce::jlimit (0, harmonicLength, std::min (limit, start + harmonicLength) - start);

    // The window is centred on the harmonic's response and stops short of the window of
    // the harmonic before it; what it cannot hold stays silent.
    for (int i = 0; i < count; ++i)
        harmonicWindow[(size_t) i] = impulseResponse[(size_t) ((start + i) % sweepLength)];

    std::fill (harmonicWindow.begin() + count, harmonicWindow.end(), Complex {});

    auto* response = harmonicSpectra.data() + (harmonic - 1) * harmonicLength;
    harmonicFft.perform (harmonicWindow.data(), response, false);

    // The advance is rarely a whole number of samples: move the rest in phase.
    const auto fraction = advance - roundedAdvance;

    for (int b = 0; b < harmonicLength; ++b)
    {
        const auto phase = -2.0 * juce::MathConstants<double>::pi * b * fraction / harmonicLength;
        response[b] *= std::polar (1.0f, (float) phase);
    }

    limit = start - 1;
}

const HammersteinIdentifier::Complex* HammersteinIdentifier::getHarmonicResponse (int harmonic) const noexcept
{
    return harmonicSpectra.data() + (juce::jlimit (1, maxHarmonics, harmonic) - 1) * harmonicLength;
}

void HammersteinIdentifier::fillDisplay (float* const* spectra, float* const* powers, int numHarmonics,
                                         bool asHarmonicResponses) const noexcept
{
    const auto n = juce::jlimit (1, maxHarmonics, numHarmonics);

    for (int i = 0; i < n; ++i)
    {
        auto* destination = reinterpret_cast<Complex*> (spectra[i]);

        if (asHarmonicResponses)
        {
            std::copy_n (getHarmonicResponse (i + 1), harmonicLength, destination);
        }
        else
        {
            for (int b = 0; b < harmonicLength; ++b)
            {
                Complex sum {};

                for (int k = 0; k < n; ++k)
                    sum += hammersteinInverseMatrix[(size_t) i][(size_t) k] * getHarmonicResponse (k + 1)[b];

                destination[b] = sum;
            }
        }

        for (int b = 0; b < harmonicLength / 2; ++b)
            powers[i][b] = std::norm (destination[b]);
    }
}

void HammersteinIdentifier::drawReferenceModel (float fStart, float fEnd, float sampleRate, int row,
                                                std::array<Complex, referenceModelPoints>& response) noexcept
{
    const auto& c = referenceModel[juce::jlimit (0, 2, row)];

    for (int i = 0; i < referenceModelPoints; ++i)
    {
        const auto w = (fStart + (float) i * (fEnd - fStart) / (float) (referenceModelPoints - 1)) * 6.2831855f / sampleRate;
        const auto z1 = std::polar (1.0f, -w);
        const auto z2 = z1 * z1;
        response[(size_t) i] = (c[0] + c[1] * z1 + c[2] * z2) / (c[3] + c[4] * z1 + c[5] * z2);
    }
}
