/*
 * Adds the Hammerstein mode's harmonic count and display choice as attributes of its mode element,
 * after the base class has written or read the sweep record.
 */
#include "HammersteinParameter.h"
#include "StateAttributes.h"

juce::XmlElement* HammersteinParameter::createXml() const
{
    auto* e = SandwichParameterForSpecicAnalysisMode::createXml();
    e->setAttribute ("maxHarmonics", maxHarmonics.get());
    e->setAttribute ("showAsHHFR", showAsHHFR.get());
    return e;
}

void HammersteinParameter::loadFromXml (const juce::XmlElement& e)
{
    SandwichParameterForSpecicAnalysisMode::loadFromXml (e);
    // Read with the bounds minHarmonics and maxHarmonicsLimit (1 and 8) and the default 4.
    maxHarmonics = StateAttributes::readIntInRange (e, "maxHarmonics", 4, minHarmonics, maxHarmonicsLimit);
    showAsHHFR = StateAttributes::readBool (e, "showAsHHFR", true);
}
