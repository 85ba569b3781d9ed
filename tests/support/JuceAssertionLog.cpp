#include "JuceAssertionLog.h"

#include <iostream>

namespace
{
    const juce::String failurePrefix ("JUCE Assertion failure in ");
}

JuceAssertionLog::JuceAssertionLog()
    : original (std::cerr.rdbuf (captured.rdbuf()))
{
}

JuceAssertionLog::~JuceAssertionLog()
{
    std::cerr.rdbuf (original);

    for (const auto& line : juce::StringArray::fromLines (captured.str()))
        if (line.isNotEmpty() && ! line.startsWith (failurePrefix))
            std::cerr << line << std::endl;
}

juce::StringArray JuceAssertionLog::getFailures() const
{
    juce::StringArray failures;

    for (const auto& line : juce::StringArray::fromLines (captured.str()))
        if (line.startsWith (failurePrefix))
            failures.add (line.substring (failurePrefix.length()));

    return failures;
}

juce::StringArray JuceAssertionLog::getFailuresIn (const juce::String& fileName) const
{
    juce::StringArray failures;

    for (const auto& failure : getFailures())
        if (failure.upToLastOccurrenceOf (":", false, false) == fileName)
            failures.add (failure);

    return failures;
}
