#include "LogCapture.h"

#include <juce_events/juce_events.h>

#include <thread>

LogCapture::LogCapture() : previous (juce::Logger::getCurrentLogger())
{
    juce::Logger::setCurrentLogger (this);
}

LogCapture::~LogCapture()
{
    juce::Logger::setCurrentLogger (previous);
}

void LogCapture::logMessage (const juce::String& message)
{
    const std::lock_guard<std::mutex> guard (lock);
    lines.add (message);

    if (! juce::MessageManager::existsAndIsCurrentThread())
        linesOffTheMessageThread.add (message);
}

juce::StringArray LogCapture::getLines() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return lines;
}

juce::StringArray LogCapture::getLinesOffTheMessageThread() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return linesOffTheMessageThread;
}

juce::String LogCapture::waitForLine (const juce::StringArray& fragments) const
{
    for (;;)
    {
        for (auto& line : getLines())
            if (std::all_of (fragments.begin(), fragments.end(), [&] (auto& f) { return line.contains (f); }))
                return line;

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}
