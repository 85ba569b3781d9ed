#pragma once

#include "RealFft.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <complex>
#include <vector>

/** Identifies a nonlinear chain from one recorded exponential sweep (10 Hz to 20 kHz
    over 131072 samples): deconvolves the recording by the sweep's analytic spectrum,
    cuts the impulse responses of the harmonics out of the result by their known time
    advances, and turns them into harmonic frequency responses HHFR(m), or, through a
    triangular matrix, into the branch filters G(m) of a Hammerstein model.

    Both transforms are created by the constructor (message thread); identify() and
    fillDisplay() run on the analysis worker and allocate nothing.
*/
class HammersteinIdentifier
{
public:
    static constexpr int sweepOrder = 17;
    static constexpr int sweepLength = 1 << sweepOrder;
    static constexpr int harmonicOrder = 12;
    static constexpr int harmonicLength = 1 << harmonicOrder;
    static constexpr int maxHarmonics = 8;
    static constexpr float sweepStartFrequency = 10.0f;
    static constexpr float sweepFrequencyRatio = 2000.0f;    // 20 kHz / 10 Hz

    using Complex = std::complex<float>;

    HammersteinIdentifier();

    /** Identifies harmonics 1 to numHarmonics (clamped to 1..8) from a frame of
        sweepLength samples recorded at sampleRate. The frame must hold room for
        2 x sweepLength floats: it is transformed in place. */
    void identify (float* frame, double sampleRate, int numHarmonics) noexcept;

    /** HHFR(harmonic), harmonic 1 to 8: harmonicLength bins at bin x sampleRate /
        harmonicLength Hz. It keeps the last identification. */
    const Complex* getHarmonicResponse (int harmonic) const noexcept;

    /** Writes, for harmonics k = 1 to numHarmonics (clamped to 1..8), HHFR(k) or G(k)
        as harmonicLength interleaved complex bins into spectra[k - 1], and the power
        of its first harmonicLength / 2 bins into powers[k - 1]. */
    void fillDisplay (float* const* spectra, float* const* powers, int numHarmonics, bool asHarmonicResponses) const noexcept;

    /** G(i) = sum over k of entry (i - 1, k - 1) x HHFR(k). */
    static const std::array<std::array<Complex, maxHarmonics>, maxHarmonics> hammersteinInverseMatrix;

    /** Three second-order filters (b0, b1, b2, a0, a1, a2) drawn as reference curves. */
    static constexpr float referenceModel[3][6] {
        { 0.2f,  -0.38f,  0.18f, 1.0f, -1.9f,  0.94f },
        { 0.2f,  -0.38f,  0.18f, 1.0f, -1.88f, 0.92f },
        { 0.04f, -0.082f, 0.04f, 1.0f, -1.83f, 0.95f }
    };

    static constexpr int referenceModelPoints = 500;

    /** The frequency response of reference model row (0 to 2) at 500 frequencies
        spaced evenly from fStart to fEnd. */
    static void drawReferenceModel (float fStart, float fEnd, float sampleRate, int row,
                                    std::array<Complex, referenceModelPoints>& response) noexcept;

private:
    void deconvolve (float* frame, double sampleRate) noexcept;
    void separateHarmonic (int harmonic, double timeConstantSamples, int& limit) noexcept;

    RealFft sweepForward { sweepOrder };
    juce::dsp::FFT sweepFft { sweepOrder };         // the inverse
    juce::dsp::FFT harmonicFft { harmonicOrder };
    std::vector<Complex> impulseResponse;     // sweepLength values, circular time axis
    std::vector<Complex> harmonicWindow;      // harmonicLength values
    std::vector<Complex> harmonicSpectra;     // maxHarmonics blocks of harmonicLength bins

    JUCE_DECLARE_NON_COPYABLE (HammersteinIdentifier)
};
