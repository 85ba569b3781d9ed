#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

/** Collects the log lines written while it exists, from any thread, in place of the
    current logger, which it puts back when it goes. */
class LogCapture : public juce::Logger
{
public:
    LogCapture();
    ~LogCapture() override;

    /** Waits for a line that contains every fragment, however long that takes, and
        returns it. */
    juce::String waitForLine (const juce::StringArray& fragments) const;

    juce::StringArray getLines() const;

    /** The lines written by a thread other than the message thread. */
    juce::StringArray getLinesOffTheMessageThread() const;

private:
    void logMessage (const juce::String&) override;

    juce::Logger* const previous;
    mutable std::mutex lock;
    juce::StringArray lines, linesOffTheMessageThread;
};
