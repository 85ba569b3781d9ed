#pragma once

#include <juce_core/juce_core.h>

/** The log file "Varnic.log" in the product folder, shared by every instance in the
    process.

    JUCE's current logger is one process-wide pointer, so the log is one object too:
    held through juce::SharedResourcePointer, it is installed by the first instance and
    uninstalled and deleted only when the last one goes, when nothing else can write it.

    The file never grows past maxFileSize: at the start its oldest lines go down to
    that, and whenever a line takes it past that, down to half of it. Lines come from the message
    thread and worker threads, never from the audio thread.
*/
class ProcessLog : private juce::Logger
{
public:
    static constexpr juce::int64 maxFileSize = 1048576;

    ProcessLog();
    ~ProcessLog() override;

    juce::File getFile() const { return fileLogger.getLogFile(); }

    static juce::File getDefaultFile();

private:
    void logMessage (const juce::String&) override;

    juce::FileLogger fileLogger;
    juce::CriticalSection writeLock;   // a line and the trim it may need, one thread at a time

    JUCE_DECLARE_NON_COPYABLE (ProcessLog)
};
