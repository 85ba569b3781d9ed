#include "editor/UpdateChecker.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessageLoop.h"
#include "support/UpdateListFixtures.h"
#include "support/UpdateNoticeWindow.h"

#include <gtest/gtest.h>

namespace
{
    constexpr juce::int64 now = 1800000000000;
    const juce::String newPage = "https://example.com/download/1.4.0";

    /** Stands in for the editor: its top bar and the checker it owns. Its check has ten
        minutes of patience for the server, longer than ctest lets a test run: a held
        answer arrives however long the test takes to release it, and only cancelling
        the request lets a close return. */
    struct NoticeOwner
    {
        NoticeOwner (const juce::File& folder, const juce::String& address)
            : checker (std::make_unique<UpdateCheck> (folder, address, [] { return now; }, 600000),
                       [this] (const juce::String& page) { launched.add (page); return true; })
        {
            checker.showNoticeOn (window.bar);
        }

        UpdateNoticeWindow window;
        juce::TextButton& updateButton = window.updateButton();
        juce::StringArray launched;
        UpdateChecker checker;
    };

    class UpdateCheckerConcurrency : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            server.setReply (200, UpdateListFixtures::listWith ({ { "1.4.0", newPage.toRawUTF8() } }),
                             LoopbackHttpServer::Mode::holdUntilRelease);
        }

        UpdateListFixtures::Folder folder;
        LoopbackHttpServer server;
    };
}

TEST_F (UpdateCheckerConcurrency, StartReturnsWhileTheServerIsSilentAndTheNoticeFollowsTheAnswer)
{
    NoticeOwner owner (folder.get(), server.getAddress());

    owner.checker.start();
    server.waitForRequests (1);   // the request is out and the server holds its answer
    MessageLoop::runFor (50);
    EXPECT_EQ (owner.updateButton.getButtonText(), "");
    EXPECT_TRUE (owner.updateButton.getBounds().isEmpty());
    EXPECT_TRUE (owner.checker.isRunning());

    server.release();
    MessageLoop::runUntil ([&] { return owner.updateButton.getButtonText().isNotEmpty(); });
    EXPECT_EQ (owner.updateButton.getButtonText(), "Update available");
    EXPECT_EQ (owner.updateButton.getBounds(), juce::Rectangle<int> (730, 2, 100, 20));   // laid out in the 900-wide bar
    EXPECT_TRUE (folder.cacheFile().loadFileAsString().contains ("1.4.0"));

    owner.updateButton.onClick();
    EXPECT_EQ (owner.launched, juce::StringArray (newPage));

    // One check per editor: a second start fetches nothing.
    owner.checker.start();
    MessageLoop::runFor (50);
    EXPECT_EQ (server.getRequestCount(), 1);
}

TEST_F (UpdateCheckerConcurrency, ClosingWhileTheServerIsSilentStopsTheFetch)
{
    auto owner = std::make_unique<NoticeOwner> (folder.get(), server.getAddress());
    owner->checker.start();
    server.waitForRequests (1);

    owner.reset();

    server.release();
    MessageLoop::runFor (50);

    EXPECT_FALSE (folder.cacheFile().exists());
}

TEST_F (UpdateCheckerConcurrency, ClosingWithTheAnswerOnItsWayDropsIt)
{
    auto owner = std::make_unique<NoticeOwner> (folder.get(), server.getAddress());
    owner->checker.start();
    server.release();

    // Let the worker finish and post its result without dispatching it, then close.
    while (owner->checker.isRunning())
        juce::Thread::sleep (10);

    EXPECT_TRUE (folder.cacheFile().existsAsFile());
    owner.reset();

    MessageLoop::runFor (50);   // the posted result finds its checker gone
}
