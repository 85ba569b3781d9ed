#pragma once

#include "ParameterSharedBetweenBeforeAndAfter.h"

/** The settings of one analysis mode: the generator settings its measurements need. */
struct SandwichParameterForSpecicAnalysisMode
{
    virtual juce::XmlElement* createXml() const;
    virtual void loadFromXml (const juce::XmlElement& element);

    /** Loads 'record' from the element's "ParameterSharedBetweenBeforeAndAfter" child;
        returns false, leaving the record as it was, when there is none. */
    static bool loadSharedParameters (const juce::XmlElement& element, ParameterSharedBetweenBeforeAndAfter& record);

    ParameterSharedBetweenBeforeAndAfter sharedParameters;
};
