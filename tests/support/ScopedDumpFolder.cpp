/*
 * Turns a temp file name into a directory and makes it the working directory; destruction switches
 * back first, then deletes the folder recursively.
 */
#include "ScopedDumpFolder.h"

ScopedDumpFolder::ScopedDumpFolder()
    : previousDirectory (juce::File::getCurrentWorkingDirectory()),
      folder (juce::File::createTempFile ("dump")),
      dumpFile (folder.getChildFile ("dump.csv"))
{
    folder.createDirectory();
    folder.setAsCurrentWorkingDirectory();
}

ScopedDumpFolder::~ScopedDumpFolder()
{
    previousDirectory.setAsCurrentWorkingDirectory();
    folder.deleteRecursively();
}
