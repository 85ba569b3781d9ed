/*
 * Wraps a mode's shared generator record in a "ParameterForSpecicAnalysisMode" element. Reading
 * goes through the static loadSharedParameters, so a caller can aim the child at another record.
 */
#include "SandwichParameterForSpecicAnalysisMode.h"

juce::XmlElement* SandwichParameterForSpecicAnalysisMode::createXml() const
{
    auto* e = new juce::XmlElement ("ParameterForSpecicAnalysisMode");
    e->addChildElement (sharedParameters.createXml());
    return e;
}

void SandwichParameterForSpecicAnalysisMode::loadFromXml (const juce::XmlElement& e)
{
    loadSharedParameters (e, sharedParameters);
}

// Called by loadFromXml and directly by SandwichParameterForSerialization, which uses it to fill a
// record other than this set's own.
bool SandwichParameterForSpecicAnalysisMode::loadSharedParameters (const juce::XmlElement& e, ParameterSharedBetweenBeforeAndAfter& record)
{
    auto* shared = e.getChildByName ("ParameterSharedBetweenBeforeAndAfter");

    if (shared == nullptr)
        return false;

    record.loadFromXml (*shared);
    return true;
}
