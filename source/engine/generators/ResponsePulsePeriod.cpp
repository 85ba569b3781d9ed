/*
 * Derives the Frequency Response pulse period from the stored FFT order and writes it into that
 * mode's Port 1 record.
 */
#include "ResponsePulsePeriod.h"

#include "engine/settings/SandwichParameterForSerialization.h"

#include <cmath>

double ResponsePulsePeriod::seconds (int fftOrder, double sampleRate) noexcept
{
    const auto order = juce::jlimit (SpeAnaOscilloParameter::minFftOrder, SpeAnaOscilloParameter::maxFftOrder, fftOrder);
    // 2^order samples expressed in seconds: order 12 at 48000 Hz gives 4096 / 48000, about 0.0853
    // s.
    return std::ldexp (1.0, order) / sampleRate;
}

bool ResponsePulsePeriod::apply (SandwichParameterForSerialization& settings, double sampleRate) noexcept
{
    // Written negated so that NaN fails too.
    if (! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return false;

    auto& period = settings.getModeParameters (analysisModeFrequencyResponse).sharedParameters.generatorParameters[0].repeatIntervalSec;
    const auto wanted = seconds (settings.speAnaOscilloParameter.fftOrder.get(), sampleRate);

    // An exact match reports false, so the caller sees only a real change.
    if (period == wanted)
        return false;

    period = wanted;
    return true;
}
