#include "support/JuceAssertionLog.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    /** Fails a run in which a debug check of JUCE failed, in the harness or in the
        plug-in: both report on this process's standard error, which the log captures
        from the start of the run to its end (ctest runs one test per process). */
    class NoJuceAssertions : public testing::Environment
    {
    public:
        void SetUp() override
        {
            log = std::make_unique<JuceAssertionLog>();
        }

        void TearDown() override
        {
            const auto failures = log->getFailures();
            log.reset();
            EXPECT_TRUE (failures.isEmpty()) << "JUCE Assertion failure in " << failures.joinIntoString (", ").toStdString();
        }

    private:
        std::unique_ptr<JuceAssertionLog> log;
    };

    // A release build reports none; its standard error then stays as it is.
    [[maybe_unused]] testing::Environment* const noJuceAssertions =
        JuceAssertionLog::assertionsAreReported ? testing::AddGlobalTestEnvironment (new NoJuceAssertions()) : nullptr;
}
