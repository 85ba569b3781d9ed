#pragma once

#include "ModeDependentParameter.h"
#include "ParameterValues.h"

/** The analysis views' settings: target channel, FFT size and one display record per
    analysis mode. */
struct SpeAnaOscilloParameter
{
    static constexpr int minFftOrder = 8, maxFftOrder = 15;

    SpeAnaOscilloParameter();

    juce::XmlElement* createXml() const;
    void loadFromXml (const juce::XmlElement& element);

    RelaxedAtomic<int> chmode { 1 };
    RelaxedAtomic<int> fftOrder { 10 };
    RelaxedAtomic<bool> translucent { true };            // not saved
    ModeDependentParameter modes[numAnalysisModes];
    ModeDependentParameter* modeParameters[numAnalysisModes];
    std::atomic<int> horizontalShiftRequest { 0 };       // not saved; taken by exchange

    JUCE_DECLARE_NON_COPYABLE (SpeAnaOscilloParameter)
};
