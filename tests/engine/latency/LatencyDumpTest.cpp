#include "engine/latency/LatencyDump.h"
#include "support/LogCapture.h"
#include "support/MessageLoop.h"
#include "support/ScopedDumpFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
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
        ASSERT_TRUE (dump.capture (processed, bypassed, 3, 3));
        MessageLoop::runUntil ([&] { return dump.capture (processed, bypassed, 3, 3); });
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

namespace
{
    // The disk under the dump file, failing as a full one does. The dump's lines reach
    // the regular file of its name until the disk fails.
    struct FailingDisk
    {
        size_t room = std::numeric_limits<size_t>::max();   // bytes taken before it is full
        int writeThatFails = -1;   // this write alone fails: then another program frees space
        bool closeFails = false;   // the close reports an error of writes it held back
        int writes = 0;
        RegularFileOutput::Stream file;

        static ssize_t write (void* cookie, const char* data, size_t size)
        {
            auto& disk = *static_cast<FailingDisk*> (cookie);
            const auto fits = disk.writes++ == disk.writeThatFails ? 0 : std::min (size, disk.room);
            std::fwrite (data, 1, fits, disk.file.get());
            disk.room -= fits;

            if (fits == size)
                return (ssize_t) size;

            errno = ENOSPC;
            return -1;
        }

        static int close (void* cookie)
        {
            auto& disk = *static_cast<FailingDisk*> (cookie);
            disk.file.reset();

            if (! disk.closeFails)
                return 0;

            errno = EIO;
            return -1;
        }

        static LatencyDump::Opener opener (std::shared_ptr<FailingDisk> disk)
        {
            return [disk] (const juce::File& dumpFile, juce::String& whyRefused)
            {
                disk->file = RegularFileOutput::openEmptied (dumpFile, whyRefused);

                if (disk->file == nullptr)
                    return RegularFileOutput::Stream();

                cookie_io_functions_t functions {};
                functions.write = &FailingDisk::write;
                functions.close = &FailingDisk::close;
                return RegularFileOutput::Stream (::fopencookie (disk.get(), "w", functions));
            };
        }
    };
}

// A dump that cannot be written in full is not reported as written: a failed write or
// close goes to the log with its reason, through the line a refused dump gets.
TEST (LatencyDump, AFailedWriteOrCloseIsLoggedWithItsReason)
{
    struct Case
    {
        const char* name;
        int lines;
        std::function<void (FailingDisk&)> setUp;
        const char* reason;
        bool linesLost;
    };

    const Case cases[] = {
        { "the disk fills up during the lines", 5000, [] (auto& d) { d.room = 10000; }, "No space left on device", true },
        { "one write fails, then the disk has room again", 5000, [] (auto& d) { d.writeThatFails = 1; }, "No space left on device", true },
        { "the lines held back for the close do not fit", 3, [] (auto& d) { d.room = 40; }, "No space left on device", true },
        { "the close reports an error", 3, [] (auto& d) { d.closeFails = true; }, "Input/output error", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ScopedDumpFolder folder;
        auto disk = std::make_shared<FailingDisk>();
        c.setUp (*disk);
        const std::vector<float> processed ((size_t) c.lines, 0.5f), bypassed ((size_t) c.lines, -0.25f);

        const LogCapture log;
        auto dump = std::make_unique<LatencyDump> (FailingDisk::opener (disk));
        dump->prepareToPlay (c.lines);
        ASSERT_TRUE (dump->capture (processed.data(), bypassed.data(), c.lines, c.lines));

        // The writer is through once a capture is taken again; the dump goes before its
        // timer hands that one on, and the log line reaches the log through the message loop.
        while (! dump->capture (processed.data(), bypassed.data(), c.lines, c.lines))
            MessageLoop::runFor (10);

        dump.reset();
        MessageLoop::runFor (1);

        const auto expected = "The latency dump is not written to \"" + folder.getDumpFile().getFullPathName() + "\": " + c.reason;
        EXPECT_EQ (log.getLines().joinIntoString ("\n"), expected);

        // Each line is "5.000000e-01\t-2.500000e-01\n".
        EXPECT_EQ (folder.getDumpFile().getSize() < (juce::int64) c.lines * 27, c.linesLost);
    }
}
