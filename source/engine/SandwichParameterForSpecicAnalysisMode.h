#pragma once

#include "ParameterSharedBetweenBeforeAndAfter.h"

/** The settings of one analysis mode: the generator settings its measurements need. */
struct SandwichParameterForSpecicAnalysisMode
{
    virtual juce::XmlElement* createXml() const;
    virtual void loadFromXml (const juce::XmlElement& element);

    ParameterSharedBetweenBeforeAndAfter sharedParameters;
};
