#include "engine/latency/LatencyDump.h"
#include "support/BlockingStandIn.h"
#include "support/LogCapture.h"
#include "support/MessageLoop.h"
#include "support/ScopedDumpFolder.h"

#include <gtest/gtest.h>

namespace
{
    /** Captures a sample into a dump whose writer waits for the disk before it opens its
        file through open, and lets the dump go while the disk holds the writer. */
    void dumpGoneWhileItsWriterWaits (const LatencyDump::Opener& open)
    {
        const auto disk = std::make_shared<BlockingStandIn>();

        auto dump = std::make_unique<LatencyDump> ([disk, open] (const juce::File& file, juce::String& whyRefused)
        {
            disk->block();
            return open (file, whyRefused);
        });

        const float sample[] = { 0.5f };
        dump->prepareToPlay (1);
        ASSERT_TRUE (dump->capture (sample, sample, 1, 1));

        while (! disk->isBlocking())
            MessageLoop::runFor (10);

        dump.reset();
        disk->release();
    }
}

// The last instance, and the log with it, may go on the message thread while the dump's
// writer is still held by a disk; the writer's refusal must not reach the log from its
// own thread then, only through the message thread.
TEST (LatencyDumpConcurrency, AWriterThatOutlivesItsDumpLeavesItsRefusalToTheMessageThread)
{
    const ScopedDumpFolder folder;
    folder.getDumpFile().createDirectory();
    const LogCapture log;
    dumpGoneWhileItsWriterWaits (&RegularFileOutput::openEmptied);

    while (log.getLines().isEmpty())
        MessageLoop::runFor (10);

    EXPECT_TRUE (log.getLines()[0].startsWith ("The latency dump is not written to")) << log.getLines()[0];
    EXPECT_TRUE (log.getLinesOffTheMessageThread().isEmpty()) << log.getLinesOffTheMessageThread().joinIntoString ("\n");
}

// The writer holds its own opener: one still held by a disk when its dump goes has all it
// was made with once the disk answers, and the dump's lines reach the file it names.
TEST (LatencyDumpConcurrency, AWriterKeepsItsOpenerAfterItsDumpIsGone)
{
    const ScopedDumpFolder folder;
    const auto elsewhere = folder.getDumpFile().getSiblingFile ("elsewhere.csv");
    dumpGoneWhileItsWriterWaits ([elsewhere] (const juce::File&, juce::String& whyRefused) { return RegularFileOutput::openEmptied (elsewhere, whyRefused); });

    while (elsewhere.loadFileAsString() != "5.000000e-01\t5.000000e-01\n")
        MessageLoop::runFor (10);
}
