#include "engine/latency/LatencyDump.h"
#include "support/BlockingStandIn.h"
#include "support/LogCapture.h"
#include "support/MessageLoop.h"
#include "support/ScopedDumpFolder.h"

#include <gtest/gtest.h>

// The last instance, and the log with it, may go on the message thread while the dump's
// writer is still held by a disk; the writer's refusal must not reach the log from its
// own thread then, only through the message thread.
TEST (LatencyDumpConcurrency, AWriterThatOutlivesItsDumpLeavesItsRefusalToTheMessageThread)
{
    const ScopedDumpFolder folder;
    folder.getDumpFile().createDirectory();
    const auto disk = std::make_shared<BlockingStandIn>();
    const LogCapture log;

    auto dump = std::make_unique<LatencyDump> ([disk] (const juce::File& file, juce::String& whyRefused)
    {
        disk->block();
        return RegularFileOutput::openEmptied (file, whyRefused);
    });

    const float sample[] = { 0.5f };
    dump->prepareToPlay (1);
    ASSERT_TRUE (dump->capture (sample, sample, 1));

    while (! disk->isBlocking())
        MessageLoop::runFor (10);

    dump.reset();
    disk->release();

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
    const auto disk = std::make_shared<BlockingStandIn>();
    const auto elsewhere = folder.getDumpFile().getSiblingFile ("elsewhere.csv");

    auto dump = std::make_unique<LatencyDump> ([disk, elsewhere] (const juce::File&, juce::String& whyRefused)
    {
        disk->block();
        return RegularFileOutput::openEmptied (elsewhere, whyRefused);
    });

    const float sample[] = { 0.5f };
    dump->prepareToPlay (1);
    ASSERT_TRUE (dump->capture (sample, sample, 1));

    while (! disk->isBlocking())
        MessageLoop::runFor (10);

    dump.reset();
    disk->release();

    while (elsewhere.loadFileAsString() != "5.000000e-01\t5.000000e-01\n")
        MessageLoop::runFor (10);
}
