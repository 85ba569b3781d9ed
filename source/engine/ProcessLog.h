#pragma once

#include <juce_core/juce_core.h>

/** The log file "Varnic.log" in the product folder, shared by every instance in the
    process.

    JUCE's current logger is one process-wide pointer, so the log is one object too:
    held through juce::SharedResourcePointer, it is installed by the first instance and
    uninstalled and deleted only when the last one goes, when nothing else can write it.
*/
class ProcessLog
{
public:
    static constexpr juce::int64 maxInitialFileSize = 1048576;

    ProcessLog();
    ~ProcessLog();

    juce::File getFile() const { return logger.getLogFile(); }

    static juce::File getDefaultFile();

private:
    juce::FileLogger logger;

    JUCE_DECLARE_NON_COPYABLE (ProcessLog)
};
