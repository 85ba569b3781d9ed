/*
 * Checks the latency mismatch mark. colourFor picks red or grey from the signal that the current
 * analysis mode's stored settings would play. The editor draws the mark on the latency correction
 * button only after a timer tick has seen the measured latency differ from the used one.
 */
#include "editor/LatencyMismatchMark.h"
#include "support/ComponentSnapshot.h"
#include "support/EditorRig.h"

#include <gtest/gtest.h>

// By the table, the mark is red when the input is played in modes 0 and 1, or when either
// generator port plays white noise. It is grey for a pulse, for a generator sine in mode 3, and
// for the input in mode 2.
TEST (LatencyMismatchMark, RedWhenTheSignalInUseSuitsAMeasurement)
{
    const juce::Colour red (0xffff0000), grey (0xff808080);

    struct Case { int mode; bool toGenerator; int port1, port2; juce::Colour expected; };
    const Case cases[] = {
        { 0, false, signalTypeSine,       signalTypeOff,        red },    // the input, in Spectrum
        { 1, false, signalTypeSine,       signalTypeOff,        red },
        { 2, false, signalTypePulse,      signalTypeOff,        grey },   // the input is not played in Frequency Response
        { 2, true,  signalTypePulse,      signalTypeOff,        grey },   // a pulse
        { 3, true,  signalTypeSine,       signalTypeOff,        grey },
        { 0, true,  signalTypeOff,        signalTypeWhiteNoise, red },    // noise on either port
        { 4, true,  signalTypeWhiteNoise, signalTypeOff,        red },
        { 9, false, signalTypeOff,        signalTypeOff,        grey },   // a foreign mode reads the first set, not a table beyond
    };

    for (const auto& c : cases)
    {
        SandwichParameterForSerialization settings;
        settings.analysisMode = c.mode;
        // The generator settings are written through the same accessor that colourFor reads, so
        // each case sets exactly the table it is judged on.
        auto& shared = settings.getModeParameters (c.mode).sharedParameters;
        shared.inputSwitchToSG = c.toGenerator;
        shared.generatorParameters[0].sgType = c.port1;
        shared.generatorParameters[1].sgType = c.port2;

        // All four case fields are streamed into the failure message, so the failing row can be
        // identified.
        EXPECT_EQ (LatencyMismatchMark::colourFor (settings), c.expected) << c.mode << c.toGenerator << c.port1 << c.port2;
    }
}

TEST (LatencyMismatchMark, DrawnOnTheLatencyButtonOnlyWhileTheLatenciesDiffer)
{
    // The used latency is set to 10. Before the measured latency is changed, the circle's centre
    // must not be red.
    EditorRig rig (false, 2, 48000.0, [] (auto& s) { s.usedLatency = 10; });
    auto& editor = rig.openEditor();
    editor.timerCallback();
    auto& button = editor.latencyCorrectionButton;
    // A black background gives the pixel checks a known colour around the red circle and the white
    // bar.
    button.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::black);

    const auto circleCentre = juce::Point<int> (27, 9);   // in the circle, below the exclamation mark's bar
    EXPECT_FALSE (ComponentSnapshot::matches (ComponentSnapshot (button).getPixel (circleCentre.x, circleCentre.y), juce::Colour (0xffff0000)));

    // A measured latency of 20 differs from the used 10. The mismatch flag and the mark only
    // appear after the next timerCallback.
    rig.processor.measuredLatency = 20;
    editor.timerCallback();
    EXPECT_TRUE (editor.latencyMismatch);
    const ComponentSnapshot marked (button);
    marked.saveForReview ("latency-mismatch");
    // Pixel (23, 6) lies inside the red circle and (27, 4) on the exclamation mark's bar. The bar
    // is matched to white within a tolerance of 30 because it covers the pixel only partly.
    EXPECT_TRUE (ComponentSnapshot::matches (marked.getPixel (23, 6), juce::Colour (0xffff0000)));
    EXPECT_TRUE (ComponentSnapshot::matches (marked.getPixel (27, 4), juce::Colours::white, 30));   // the bar covers 0.9 of the pixel
}
