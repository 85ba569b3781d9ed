#pragma once

#include "engine/generators/SignalGenerator.h"

/** A generator on its own record, given files the way the pre instance gives them. */
struct FilePort
{
    explicit FilePort (double rate);

    /** Turns the port to this file at this level and repeat interval, and restarts it. */
    void choose (const juce::String& path, double level, double interval);

    juce::AudioBuffer<float> render (int numChannels, int numSamples, bool add = false, float input = 0.25f);

    /** Renders silent-input blocks until the file sounds, however long the loader takes. */
    void waitForSound (int numChannels = 2);

    double sampleRate;
    SignalGeneratorParameter record;
    SignalGenerator generator { record };
};
