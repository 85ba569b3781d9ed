#include "engine/ProcessLog.h"
#include "engine/VarnicAudioProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessLog, OneLogSharedByAllInstancesAndRemovedWithTheLast)
{
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getChildFile (".config/KOLM AUDIO/Varnic/Varnic.log");

    auto first = std::make_unique<VarnicAudioProcessor>();
    auto* installed = juce::Logger::getCurrentLogger();
    ASSERT_NE (installed, nullptr);
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_TRUE (file.loadFileAsString().contains ("Welcome to Varnic log"));
    EXPECT_EQ (VarnicAudioProcessor::getProductFolder ("Varnic"), file.getParentDirectory().getFullPathName());

    auto second = std::make_unique<VarnicAudioProcessor>();
    EXPECT_EQ (juce::Logger::getCurrentLogger(), installed);

    first.reset();   // the other instance may still write: the log stays
    EXPECT_EQ (juce::Logger::getCurrentLogger(), installed);
    juce::Logger::writeToLog ("still here");
    EXPECT_TRUE (file.loadFileAsString().contains ("still here"));

    second.reset();
    EXPECT_EQ (juce::Logger::getCurrentLogger(), nullptr);
}

// The host runs for weeks: lines written after the start still keep the file within its
// limit, the newest stay whole and in order, and the oldest go first, down to half the
// limit, so that not every later line copies the whole file.
TEST (ProcessLog, StaysWithinItsLimitWhileTheHostRuns)
{
    const auto instance = std::make_unique<VarnicAudioProcessor>();
    const auto file = ProcessLog::getDefaultFile();
    const auto line = [] (int i) { return "line " + juce::String (i) + " " + juce::String::repeatedString ("x", 1000); };
    const int lines = (int) (3 * ProcessLog::maxFileSize / 1000);

    for (int i = 0; i < lines; ++i)
    {
        const auto lineBytes = (juce::int64) (line (i) + juce::newLine).getNumBytesAsUTF8();
        const auto crossesTheLimit = file.getSize() + lineBytes > ProcessLog::maxFileSize;
        juce::Logger::writeToLog (line (i));
        ASSERT_LE (file.getSize(), ProcessLog::maxFileSize) << "after line " << i;

        if (crossesTheLimit)
            ASSERT_LE (file.getSize(), ProcessLog::maxFileSize / 2 + lineBytes) << "after line " << i;
    }

    juce::StringArray kept;
    kept.addLines (file.loadFileAsString());
    kept.removeEmptyStrings();

    ASSERT_GT (kept.size(), 100);
    const auto first = kept[0].fromFirstOccurrenceOf ("line ", false, false).getIntValue();

    for (int k = 0; k < kept.size(); ++k)
        ASSERT_EQ (kept[k], line (first + k)) << "kept line " << k;

    EXPECT_EQ (first + kept.size(), lines);
}
