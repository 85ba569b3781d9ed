#include "engine/ProcessLog.h"

#include <gtest/gtest.h>

#include <latch>
#include <map>
#include <thread>
#include <vector>

// Worker threads log at once: a line written while another thread trims must not go with
// the old file. In each round the threads together write about half the limit, so a trim
// falls in it; the file is read after every round, as a later trim drops the place where
// an earlier one lost lines. Each thread's kept lines follow one another without a gap.
TEST (ProcessLogConcurrency, LinesOfThreadsLoggingAtOnceSurviveEachOthersTrims)
{
    const juce::SharedResourcePointer<ProcessLog> log;
    const auto padding = juce::String::repeatedString ("x", 100);
    constexpr int threads = 4, rounds = 12;
    const int linesPerRound = (int) (ProcessLog::maxFileSize / 2 / threads / padding.length());

    for (int round = 0; round < rounds; ++round)
    {
        std::latch allReady (threads);
        std::vector<std::thread> writers;

        for (int t = 0; t < threads; ++t)
            writers.emplace_back ([&, t]
            {
                allReady.arrive_and_wait();

                for (int i = 0; i < linesPerRound; ++i)
                    juce::Logger::writeToLog ("thread" + juce::String (t) + " " + juce::String (round * linesPerRound + i) + " " + padding);
            });

        for (auto& writer : writers)
            writer.join();

        std::map<juce::String, juce::Array<int>> kept;
        juce::StringArray lines;
        lines.addLines (log->getFile().loadFileAsString());

        for (const auto& line : lines)
            if (line.endsWith (padding))
                kept[line.upToFirstOccurrenceOf (" ", false, false)].add (line.fromFirstOccurrenceOf (" ", false, false).getIntValue());

        ASSERT_FALSE (kept.empty()) << "round " << round;

        for (const auto& [name, numbers] : kept)
            for (int k = 1; k < numbers.size(); ++k)
                ASSERT_EQ (numbers[k], numbers[k - 1] + 1) << "round " << round << ", " << name << ", kept line " << k;
    }
}
