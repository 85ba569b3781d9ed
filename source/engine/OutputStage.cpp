/*
 * Routes the post output in place. applyChannelMode folds a stereo pair into one signal on both
 * sides. applyOutputSwitch silences the processed channels, or replaces them with the bypassed
 * signal, a mix of both or their difference.
 */
#include "OutputStage.h"

#include <juce_audio_basics/juce_audio_basics.h>

using Vector = juce::FloatVectorOperations;

void OutputStage::applyChannelMode (float* const* channels, int numChannels, int numSamples, int mode) noexcept
{
    // Zero channels are left alone; in mono only the right-channel mode changes anything.
    if (numChannels < 2)
    {
        // A mono signal has no right channel to listen to.
        if (mode == outChannelRight && numChannels == 1)
            Vector::clear (channels[0], numSamples);

        return;
    }

    auto* left = channels[0];
    auto* right = channels[1];

    switch (mode)
    {
        case outChannelLeft:           Vector::copy (right, left, numSamples); break;
        case outChannelRight:          Vector::copy (left, right, numSamples); break;
        // The sum or difference goes into the left channel first and is then copied right, so both
        // sides carry it.
        case outChannelLeftPlusRight:  Vector::add (left, right, numSamples);      Vector::copy (right, left, numSamples); break;
        case outChannelLeftMinusRight: Vector::subtract (left, right, numSamples); Vector::copy (right, left, numSamples); break;
        default: break;
    }
}

void OutputStage::applyOutputSwitch (float* const* processed, const float* const* bypassed, int numChannels,
                                     int numSamples, const SandwichParameterForSerialization& settings) noexcept
{
    const int mode = settings.analysisMode;

    // Mute and these analysis modes silence the output whatever the mix mode.
    if (settings.muteOut || mode == analysisModeFrequencyResponse || mode == analysisModeHammerstein)
    {
        for (int c = 0; c < numChannels; ++c)
            Vector::clear (processed[c], numSamples);

        return;
    }

    for (int c = 0; c < numChannels; ++c)
    {
        switch (settings.outMixMode.get())
        {
            case outMixSelect:
                // Select keeps the processed signal unless bypass is on.
                if (settings.bypassIngredients)
                    Vector::copy (processed[c], bypassed[c], numSamples);
                break;

            case outMixMix:
                Vector::add (processed[c], bypassed[c], numSamples);
                // Halving gives the average: samples of 0.8 and 0.4 become 0.6.
                Vector::multiply (processed[c], 0.5f, numSamples);
                break;

            case outMixDifference:
                // Processed minus bypassed: identical signals cancel to silence.
                Vector::subtract (processed[c], bypassed[c], numSamples);
                break;

            default:
                break;
        }
    }
}
