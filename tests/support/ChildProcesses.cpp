/*
 * Reads this process's children from /proc and polls, with no timeout, until one appears or until
 * a given one is gone. It also reads single lines from a child's status and limits files. script
 * writes an executable shell script that can stand in for a program.
 */
#include "ChildProcesses.h"

#include <algorithm>
#include <thread>

namespace
{
    // Returns the first line that starts with the prefix, or an empty string when none does or the
    // file reads as empty.
    juce::String lineStarting (const juce::File& file, const juce::String& start)
    {
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());

        for (const auto& line : lines)
            if (line.startsWith (start))
                return line;

        return {};
    }
}

std::vector<int> ChildProcesses::list()
{
    std::vector<int> children;

    // Each thread of this process has its own children file, so the lists of all threads are
    // gathered.
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        juce::StringArray pids;
        // PIDs are separated by spaces and may end with a newline; empty tokens are skipped below.
        pids.addTokens (task.getChildFile ("children").loadFileAsString(), " \n", {});

        for (const auto& pid : pids)
            if (pid.isNotEmpty())
                children.push_back (pid.getIntValue());
    }

    return children;
}

int ChildProcesses::waitForOne()
{
    for (;;)
    {
        const auto children = list();

        if (! children.empty())
            return children.front();

        // Polls every 2 ms.
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

void ChildProcesses::waitUntilGone (int pid)
{
    for (;;)
    {
        const auto children = list();

        if (std::find (children.begin(), children.end(), pid) == children.end())
            return;

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
}

juce::String ChildProcesses::statusLine (int pid, const juce::String& key)
{
    return lineStarting (juce::File ("/proc/" + juce::String (pid) + "/status"), key);
}

juce::String ChildProcesses::limitLine (int pid, const juce::String& name)
{
    return lineStarting (juce::File ("/proc/" + juce::String (pid) + "/limits"), name);
}

juce::File ChildProcesses::script (const juce::File& folder, const juce::String& name, const juce::String& body)
{
    const auto file = folder.getChildFile (name);
    // Unix line endings and no byte-order mark, so the shebang is the file's first bytes.
    file.replaceWithText ("#!/bin/sh\n" + body + "\n", false, false, "\n");
    file.setExecutePermission (true);
    return file;
}
