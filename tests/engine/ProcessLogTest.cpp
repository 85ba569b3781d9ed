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
