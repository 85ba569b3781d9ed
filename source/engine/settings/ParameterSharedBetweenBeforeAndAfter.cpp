/*
 * Serialises one mode's generator record as an element holding the input-switch flag, with one
 * "SignalGeneratorParameter" child per port. The ports are read back by position.
 */
#include "ParameterSharedBetweenBeforeAndAfter.h"
#include "StateAttributes.h"

juce::XmlElement* ParameterSharedBetweenBeforeAndAfter::createXml() const
{
    auto* e = new juce::XmlElement ("ParameterSharedBetweenBeforeAndAfter");
    e->setAttribute ("inputSwitchToSG", inputSwitchToSG);

    for (auto& port : generatorParameters)
        e->addChildElement (port.createXml());

    return e;
}

void ParameterSharedBetweenBeforeAndAfter::loadFromXml (const juce::XmlElement& e)
{
    inputSwitchToSG = StateAttributes::readBool (e, "inputSwitchToSG", false);

    int port = 0;

    // Children are matched in order to ports 1 and 2. Any extra child is ignored, and a missing
    // one leaves its port unchanged.
    for (auto* child : e.getChildWithTagNameIterator ("SignalGeneratorParameter"))
    {
        if (port == 2)
            break;

        generatorParameters[port++].loadFromXml (*child);
    }
}
