#pragma once

#include "engine/RelaxedAtomic.h"
#include "SandwichParameterForSpecicAnalysisMode.h"

/** The Hammerstein mode's settings: its sweep plus how many harmonics to separate
    and whether to show harmonic frequency responses or the kernels. */
struct HammersteinParameter final : public SandwichParameterForSpecicAnalysisMode
{
    static constexpr int minHarmonics = 1, maxHarmonicsLimit = 8;

    juce::XmlElement* createXml() const override;
    void loadFromXml (const juce::XmlElement& element) override;

    RelaxedAtomic<int> maxHarmonics { 4 };
    RelaxedAtomic<bool> showAsHHFR { true };
};
