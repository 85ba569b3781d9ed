#include "platform/DefaultBrowser.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    /** An "xdg-open" first on PATH that records how many arguments it got and the first. */
    class RecordingOpener
    {
    public:
        RecordingOpener()
        {
            folder.createDirectory();
            const auto script = folder.getChildFile ("xdg-open");
            script.replaceWithText ("#!/bin/sh\n"
                                    "printf '%s\\n%s' \"$#\" \"$1\" > \"$VARNIC_OPENED.part\"\n"
                                    "mv \"$VARNIC_OPENED.part\" \"$VARNIC_OPENED\"\n",
                                    false, false, "\n");
            script.setExecutePermission (true);

            setenv ("PATH", (folder.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
            setenv ("VARNIC_OPENED", record.getFullPathName().toRawUTF8(), 1);
        }

        ~RecordingOpener()
        {
            setenv ("PATH", previousPath.toRawUTF8(), 1);
            unsetenv ("VARNIC_OPENED");
            folder.deleteRecursively();
        }

        /** "<argument count>\n<first argument>", once the opener has run (waits at most 5 s). */
        juce::String waitForRecord() const
        {
            for (int i = 0; i < 500 && ! record.existsAsFile(); ++i)
                juce::Thread::sleep (10);

            return record.loadFileAsString();
        }

        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("varnic-opener", "");
        const juce::File record = folder.getChildFile ("opened");

    private:
        const juce::String previousPath { getenv ("PATH") };
    };
}

// Whatever the address holds, it reaches the opener as one argument and nothing runs it.
TEST (DefaultBrowser, TheAddressIsOneArgumentAndNeverACommand)
{
    const juce::String addresses[] = {
        "https://example.com/download",
        "https://example.com/a';touch \"$VARNIC_OPENED.owned\";'b",
        "https://example.com/$(touch \"$VARNIC_OPENED.owned\") `touch \"$VARNIC_OPENED.owned\"` | x && y",
    };

    for (const auto& address : addresses)
    {
        RecordingOpener opener;
        ASSERT_TRUE (DefaultBrowser::openPage (address));

        EXPECT_EQ (opener.waitForRecord(), "1\n" + address);
        EXPECT_FALSE (opener.folder.getChildFile ("opened.owned").exists());
        EXPECT_EQ (opener.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2) << address;
    }
}
