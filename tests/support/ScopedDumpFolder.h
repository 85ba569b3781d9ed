#pragma once

#include <juce_core/juce_core.h>

/** A fresh folder made the process's working directory for the life of the object,
    where "dump.csv" lands; the previous directory comes back and the folder goes. */
class ScopedDumpFolder
{
public:
    ScopedDumpFolder();
    ~ScopedDumpFolder();

    const juce::File& getDumpFile() const { return dumpFile; }

private:
    const juce::File previousDirectory;
    const juce::File folder;
    const juce::File dumpFile;
};
