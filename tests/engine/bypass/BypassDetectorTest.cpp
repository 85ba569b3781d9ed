/*
 * Tests the bypass detector, which tracks whether the host processes a block normally, hands it
 * over as bypassed or stops calling for a while. The audio thread only records each change, and a
 * timer callback later writes one line per transition to the shared process log and suspends the
 * processor's connection while bypassed. The helpers read that log from a recorded length onward
 * and keep only the detector's lines, so other tests' output is ignored.
 */
#include "engine/ProcessLog.h"
#include "support/ProcessorPair.h"

#include <gtest/gtest.h>

namespace
{
    // The log outlives a test when others run in the same process: read only what
    // came after the given length.
    juce::int64 logLength()
    {
        return ProcessLog::getDefaultFile().getSize();
    }

    // A `since` past the current end is clamped to the file size, which yields no lines instead of
    // reading out of range.
    juce::StringArray detectorLines (juce::int64 since)
    {
        juce::MemoryBlock written;
        ProcessLog::getDefaultFile().loadFileAsData (written);
        const auto start = (size_t) juce::jlimit ((juce::int64) 0, (juce::int64) written.getSize(), since);

        juce::StringArray lines;
        lines.addLines (juce::String::fromUTF8 (static_cast<const char*> (written.getData()) + start,
                                                (int) (written.getSize() - start)));
        // Blank lines, such as one after a final newline, would otherwise take part in the
        // comparisons below.
        lines.removeEmptyStrings();

        juce::StringArray result;
        for (auto& line : lines)
            if (line.startsWith ("BypassDetector"))
                result.add (line);
        return result;
    }
}

TEST (BypassDetector, LogsEachTransitionOnceWithItsCause)
{
    ProcessorPair pair (0, 44100.0, 512);
    // The length is taken after the pair is built, so only lines caused by the blocks below are
    // compared.
    const auto logStart = logLength();
    auto& post = pair.post;
    auto block = pair.silence();
    juce::MidiBuffer midi;

    // Two normal blocks in a row give a single Undefined-to-Processed line, because a block in the
    // same state is not a transition.
    post.processBlock (block, midi);
    post.processBlock (block, midi);
    post.getBypassParameter()->setValue (1.0f);
    post.processBlock (block, midi);
    post.getBypassParameter()->setValue (0.0f);
    post.processBlock (block, midi);
    // Both bypassed calls likewise log once, as the last expected line shows.
    post.processBlockBypassed (block, midi);
    post.processBlockBypassed (block, midi);
    EXPECT_TRUE (detectorLines (logStart).isEmpty());   // the audio thread leaves the writing to the timer

    // One tick writes every transition queued since the log length was taken, in order.
    post.bypassDetector->timerCallback();
    post.setNonRealtime (true);
    post.processBlock (block, midi);   // offline rendering changes nothing

    EXPECT_EQ (detectorLines (logStart), juce::StringArray ({
        "BypassDetector state from Undefined to Processed by PROC_BLOCK_CALL_WO_BYPASS",
        "BypassDetector state from Processed to Bypassed by PROC_BLOCK_CALL_W_BYPASS",
        "BypassDetector state from Bypassed to Processed by PROC_BLOCK_CALL_WO_BYPASS",
        "BypassDetector state from Processed to Bypassed by PROC_BLOCK_BYPASSED" }));
    EXPECT_TRUE (post.connection.suspended.load());
}

TEST (BypassDetector, ABypassedInstancePassesAudioAndItsPartnerWaits)
{
    ProcessorPair pair (1);
    pair.connect();

    pair.post.getBypassParameter()->setValue (1.0f);
    auto input = pair.silence();
    input.setSample (0, 10, 0.75f);
    const auto out = pair.runBlock (input);
    EXPECT_EQ (out.getSample (0, 10), 0.75f);   // untouched, no fade-in

    pair.tickTimers();
    pair.tickTimers();
    EXPECT_EQ (pair.post.connection.getState(), connectionIdle);
    EXPECT_EQ (pair.pre.connection.getState(), connectionWaiting);

    pair.post.getBypassParameter()->setValue (0.0f);
    pair.runBlock (pair.silence());
    pair.tickTimers();
    pair.tickTimers();
    EXPECT_EQ (pair.post.connection.getState(), connectionConnected);
}

TEST (BypassDetector, TimeoutAfterSilenceFromTheHost)
{
    struct TimeoutCase { double rate; int block; float timeoutMs; };
    // The expected values fit a timeout of 1.5 block durations with a 30 ms floor. For example,
    // 4096 / 44100 s is 92.88 ms, times 1.5 is 139.32 ms, while 512 frames at 44.1 kHz gives 17.4
    // ms and falls to 30.
    const TimeoutCase cases[] = { { 44100.0, 512, 30.0f }, { 44100.0, 4096, 139.31973f }, { 48000.0, 64, 30.0f } };
    const auto logStart = logLength();

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.block);
        VarnicAudioProcessor p;
        // The injected clock moves only when the test advances it, so the timer sees exact elapsed
        // times.
        juce::int64 nowMs = 1000000;
        p.bypassDetector->setClock ([&nowMs] { return nowMs; });
        ProcessorPair::setLayout (p, 2, c.rate, c.block);
        EXPECT_FLOAT_EQ (p.bypassDetector->getTimeoutMs(), c.timeoutMs);

        // Undefined never times out.
        nowMs += 10000;
        p.bypassDetector->timerCallback();
        EXPECT_EQ (p.bypassDetector->getState(), BypassDetector::Undefined);

        juce::AudioBuffer<float> block (2, c.block);
        juce::MidiBuffer midi;
        p.processBlock (block, midi);

        // Silence as long as the timeout is not yet longer than it.
        nowMs += (juce::int64) c.timeoutMs;
        p.bypassDetector->timerCallback();
        EXPECT_EQ (p.bypassDetector->getState(), BypassDetector::Processed);
        EXPECT_FALSE (p.connection.suspended.load());

        // One millisecond past the timeout is the first time that counts as silence.
        nowMs += 1;
        p.bypassDetector->timerCallback();
        EXPECT_EQ (p.bypassDetector->getState(), BypassDetector::Bypassed);
        EXPECT_TRUE (p.connection.suspended.load());
    }

    EXPECT_TRUE (detectorLines (logStart).contains ("BypassDetector state from Processed to Bypassed by NO_BLOCK_CALL_FOR_A_WHILE"));
}

TEST (BypassDetector, TheHostParameter)
{
    VarnicAudioProcessor p;
    auto* parameter = p.getBypassParameter();
    EXPECT_EQ (parameter->getName (100), "Bypass");
    EXPECT_EQ (parameter->getValueForText ("0.75"), 0.75f);
    EXPECT_EQ (parameter->getDefaultValue(), 0.0f);
    // Codes 7 and 9 fall outside the known states and causes and print as Unknown, while 2 maps to
    // Processed.
    EXPECT_EQ (BypassDetector::describeTransition (7, 2, 9), "BypassDetector state from Unknown to Processed by Unknown");
}
