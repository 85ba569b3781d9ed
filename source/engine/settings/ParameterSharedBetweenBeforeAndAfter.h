#pragma once

#include "SignalGeneratorParameter.h"

#include <type_traits>

/** The generator settings of one analysis mode, handed from the post instance to the
    pre instance of its group. Port 1's output replaces the block, port 2's is added. */
struct ParameterSharedBetweenBeforeAndAfter
{
    bool inputSwitchToSG = false;
    SignalGeneratorParameter generatorParameters[2];

    juce::XmlElement* createXml() const;
    void loadFromXml (const juce::XmlElement& element);
};

static_assert (std::is_trivially_copyable_v<ParameterSharedBetweenBeforeAndAfter>,
               "the record is copied byte for byte between instances");
