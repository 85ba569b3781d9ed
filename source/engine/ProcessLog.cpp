#include "ProcessLog.h"
#include "platform/SpecialFolders.h"

juce::File ProcessLog::getDefaultFile()
{
    return SpecialFolders::getProductFolder ("KOLM AUDIO", "Varnic").getChildFile ("Varnic.log");
}

ProcessLog::ProcessLog()
    : logger (getDefaultFile(), "Welcome to Varnic log", maxInitialFileSize)
{
    juce::Logger::setCurrentLogger (&logger);
}

ProcessLog::~ProcessLog()
{
    if (juce::Logger::getCurrentLogger() == &logger)
        juce::Logger::setCurrentLogger (nullptr);
}
