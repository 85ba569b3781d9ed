#include "ProcessLog.h"
#include "platform/SpecialFolders.h"

juce::File ProcessLog::getDefaultFile()
{
    return SpecialFolders::getProductFolder ("KOLM AUDIO", "Varnic").getChildFile ("Varnic.log");
}

ProcessLog::ProcessLog()
    : fileLogger (getDefaultFile(), "Welcome to Varnic log", maxFileSize)
{
    juce::Logger::setCurrentLogger (this);
}

ProcessLog::~ProcessLog()
{
    if (juce::Logger::getCurrentLogger() == this)
        juce::Logger::setCurrentLogger (nullptr);
}

void ProcessLog::logMessage (const juce::String& message)
{
    const juce::ScopedLock lock (writeLock);
    fileLogger.logMessage (message);

    // Halfway down, so the copy that trimming takes comes once per half of the limit.
    if (getFile().getSize() > maxFileSize)
        juce::FileLogger::trimFileSize (getFile(), maxFileSize / 2);
}
