#include "engine/latency/LatencyDump.h"
#include "support/LogCapture.h"
#include "support/MessageLoop.h"
#include "support/ScopedDumpFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

// Whatever already has the dump's name: a file is replaced by the dump's lines; a link, a
// pipe nobody reads or a folder is left as it was and the refusal is logged. The writer
// never blocks: it is done when a new capture is taken again.
TEST (LatencyDump, WritesOnlyARegularFileOfItsName)
{
    enum class Expect { lines, refused };

    const struct { const char* name; std::function<void (const juce::File& dumpFile, const juce::File& elsewhere)> setUp; Expect expect; } cases[] = {
        { "no file yet", [] (auto&, auto&) {}, Expect::lines },
        { "a longer file", [] (auto& dump, auto&) { dump.replaceWithText (juce::String::repeatedString ("old\n", 1000)); }, Expect::lines },
        { "a link to a file", [] (auto& dump, auto& elsewhere) { elsewhere.createSymbolicLink (dump, false); }, Expect::refused },
        { "a pipe nobody reads", [] (auto& dump, auto&) { ::mkfifo (dump.getFullPathName().toRawUTF8(), 0600); }, Expect::refused },
        { "a folder", [] (auto& dump, auto&) { dump.createDirectory(); }, Expect::refused },
    };

    const float processed[] = { 0.5f, -0.25f, 0.0f };
    const float bypassed[] = { 0.125f, 1.0f, -2.0f };
    const juce::String lines = "5.000000e-01\t1.250000e-01\n-2.500000e-01\t1.000000e+00\n0.000000e+00\t-2.000000e+00\n";
    const juce::String target = "the link's target";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ScopedDumpFolder folder;
        const auto& dumpFile = folder.getDumpFile();
        const auto elsewhere = dumpFile.getSiblingFile ("target.txt");
        elsewhere.replaceWithText (target);
        c.setUp (dumpFile, elsewhere);

        const LogCapture log;
        LatencyDump dump;
        dump.prepareToPlay (3);
        ASSERT_TRUE (dump.capture (processed, bypassed, 3));
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return dump.capture (processed, bypassed, 3); }, 60000));
        MessageLoop::runFor (1);   // a refusal reaches the log through the message loop

        const auto refusals = log.getLines().joinIntoString ("\n");
        EXPECT_EQ (elsewhere.loadFileAsString(), target);

        if (c.expect == Expect::lines)
        {
            EXPECT_EQ (dumpFile.loadFileAsString(), lines);
            EXPECT_EQ (refusals, "");
            continue;
        }

        EXPECT_TRUE (refusals.contains ("The latency dump is not written to \"" + dumpFile.getFullPathName() + "\": ")) << refusals;
        struct stat status {};
        ASSERT_EQ (::lstat (dumpFile.getFullPathName().toRawUTF8(), &status), 0);
        EXPECT_FALSE (S_ISREG (status.st_mode));
    }
}
