#include "platform/DefaultBrowser.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
    /** An "xdg-open" first on PATH that records how many arguments it got and the first. */
    class RecordingOpener
    {
    public:
        RecordingOpener()
        {
            const auto script = folder.getChildFile ("xdg-open");
            script.replaceWithText ("#!/bin/sh\n"
                                    "printf '%s\\n%s' \"$#\" \"$1\" > \"$VARNIC_OPENED.part\"\n"
                                    "mv \"$VARNIC_OPENED.part\" \"$VARNIC_OPENED\"\n",
                                    false, false, "\n");
            script.setExecutePermission (true);

            setenv ("PATH", (folder.get().getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
            setenv ("VARNIC_OPENED", record.getFullPathName().toRawUTF8(), 1);
        }

        ~RecordingOpener()
        {
            setenv ("PATH", previousPath.toRawUTF8(), 1);
            unsetenv ("VARNIC_OPENED");
        }

        /** "<argument count>\n<first argument>", once the opener has run, however long
            that takes. */
        juce::String waitForRecord() const
        {
            while (! record.existsAsFile())
                juce::Thread::sleep (10);

            return record.loadFileAsString();
        }

        const ScratchFolder folder { "varnic-opener" };
        const juce::File record = folder.getChildFile ("opened");

    private:
        const juce::String previousPath { getenv ("PATH") };
    };

    /** The processes whose parent is this one, finished but unreaped ones included. */
    juce::StringArray childrenOfThisProcess()
    {
        juce::StringArray children;

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        {
            const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
            // "pid (name) state ppid ...": the name may hold blanks and parentheses.
            auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");
            fields.removeEmptyStrings();

            if (fields.size() > 1 && fields[1].getIntValue() == (int) getpid())
                children.add (stat.upToLastOccurrenceOf (")", true, false));
        }

        return children;
    }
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
        EXPECT_EQ (opener.folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2) << address;
    }
}

// The opener is no child of ours: when it ends, nothing is left for the host to reap.
TEST (DefaultBrowser, OpeningsLeaveNoChildBehind)
{
    const auto before = childrenOfThisProcess();

    for (int i = 0; i < 2; ++i)
    {
        RecordingOpener opener;
        ASSERT_TRUE (DefaultBrowser::openPage ("https://example.com/download"));
        EXPECT_EQ (opener.waitForRecord(), "1\nhttps://example.com/download");
    }

    EXPECT_EQ (childrenOfThisProcess(), before);
}

TEST (DefaultBrowser, AMissingOpenerIsReportedAndLeavesNoChild)
{
    const auto before = childrenOfThisProcess();
    const juce::String previousPath { getenv ("PATH") };
    const ScratchFolder emptyFolder ("varnic-no-opener");
    setenv ("PATH", emptyFolder.get().getFullPathName().toRawUTF8(), 1);

    EXPECT_FALSE (DefaultBrowser::openPage ("https://example.com/download"));

    setenv ("PATH", previousPath.toRawUTF8(), 1);
    EXPECT_EQ (childrenOfThisProcess(), before);
}
