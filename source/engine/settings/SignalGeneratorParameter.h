#pragma once

#include <juce_core/juce_core.h>

/** The settings of one test-signal generator port.

    A fixed-layout record: it is copied whole, byte for byte, between the instances
    of this module in one process, so it holds no pointers and nothing that owns memory.
*/
struct SignalGeneratorParameter
{
    static constexpr int filenameCapacity = 1024;

    int sgType = 1;
    double frequency = 1000.0;
    double level = 0.5;
    double burstOn1PeriodSec = 2.0;
    double burstOn2PeriodSec = 2.0;
    double burstOffPeriodSec = 2.0;
    double repeatIntervalSec = 6.0;
    char filename[filenameCapacity] = {};
    int chirpRepeatCount = -1;   // not saved; -1 plays sweeps without end

    juce::XmlElement* createXml() const;
    void loadFromXml (const juce::XmlElement& element);

    juce::String getFilename() const;

    /** Stores the name as UTF-8; a name longer than the array holds is cut at a
        character boundary so the array always keeps its terminating zero. */
    void setFilename (const juce::String& newName);
};
