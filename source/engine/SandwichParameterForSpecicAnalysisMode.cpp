/*
 * Serialises the mode's shared generator parameters inside one wrapping element and restores them
 * from it.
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
    // A missing child keeps the current values.
    if (auto* shared = e.getChildByName ("ParameterSharedBetweenBeforeAndAfter"))
        sharedParameters.loadFromXml (*shared);
}
