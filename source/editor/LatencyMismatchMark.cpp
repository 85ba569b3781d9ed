/*
 * Picks the warning mark's colour from the current mode's settings and draws the mark in fixed
 * pixels.
 */
#include "LatencyMismatchMark.h"

juce::Colour LatencyMismatchMark::colourFor (const SandwichParameterForSerialization& settings)
{
    const int mode = settings.analysisMode;
    const auto& shared = settings.getModeParameters (mode).sharedParameters;
    // The input counts only with the switch on the input in spectrum or oscilloscope mode; noise
    // counts only with the switch on the generator and either generator set to white noise.
    const bool inputInUse = ! shared.inputSwitchToSG
                            && (mode == analysisModeSpectrum || mode == analysisModeOscilloscope);
    const bool noiseInUse = shared.inputSwitchToSG
                            && (shared.generatorParameters[0].sgType == signalTypeWhiteNoise
                                || shared.generatorParameters[1].sgType == signalTypeWhiteNoise);

    return inputInUse || noiseInUse ? juce::Colour (0xffff0000) : juce::Colour (0xff808080);
}

void LatencyMismatchMark::paint (juce::Graphics& g, juce::Colour colour)
{
    g.setColour (colour);
    g.fillEllipse (21.0f, 0.0f, 12.0f, 12.0f);
    g.setColour (juce::Colours::white);
    g.fillRect (26.1f, 1.2f, 1.8f, 6.0f);
    g.fillEllipse (25.65f, 8.25f, 2.7f, 2.7f);
}
