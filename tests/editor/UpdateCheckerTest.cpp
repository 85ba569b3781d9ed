/*
 * Tests UpdateChecker, which wraps an UpdateCheck together with a launcher callback. start() runs
 * the check in the background; when it finds a newer version, the checker sets "Update available"
 * on the button of the bar given to showNoticeOn, and a click hands the download page to the
 * launcher. The tests pump the message loop until the checker stops running or the button gets
 * text. Cases cover which pages earn a notice, a list with nothing newer, a missing folder, an
 * unreachable server and the default-constructed checker.
 */
#include "editor/UpdateChecker.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessageLoop.h"
#include "support/RefusingLoopbackPort.h"
#include "support/UpdateListFixtures.h"
#include "support/UpdateNoticeWindow.h"

#include <gtest/gtest.h>

namespace
{
    // Fixed clock in milliseconds, shared by every check built here.
    constexpr juce::int64 now = 1800000000000;
}

// The cache is fresh and lists 1.3.0 with the case's page; nothing is fetched. A page
// the opener refuses gets no notice, so no button is there that would do nothing.
TEST (UpdateChecker, OnlyAPlainHttpsPageGetsTheNoticeAndReachesTheLauncher)
{
    // Only the https page with a host and no blank, quote or control character is shown and
    // launched; every other page leaves the bar as it was.
    const struct { const char* name; juce::String page; bool opens; } cases[] = {
        { "https page", "https://example.com/download?v=1.3.0#top", true },
        { "quoted, then a command", "\"https://example.com/\";touch /tmp/varnic-owned", false },
        { "quote inside", "https://example.com/a';touch /tmp/varnic-owned;'", false },
        { "blank inside", "https://example.com/a b", false },
        { "leading blank", " https://example.com/", false },
        { "newline", "https://example.com/\ntouch /tmp/varnic-owned", false },
        { "tab", "https://example.com/\t", false },
        { "control character", juce::String ("https://example.com/") + juce::String::charToString (0x1b), false },
        { "file address", "file:///etc/passwd", false },
        { "script address", "javascript:alert(1)", false },
        { "plain http", "http://example.com/download", false },
        { "no host", "https:///download", false },
        { "empty", "", false },
    };

    for (const auto& c : cases)
    {
        UpdateListFixtures::Folder folder;
        // A cache stamped one second before the fixed clock counts as fresh, so it is used without
        // a fetch.
        folder.cacheFile().replaceWithText (UpdateListFixtures::cachedList ("1.3.0", c.page, now - 1000));

        juce::StringArray launched;
        // The check has an empty address, so only the cache is read; the launcher records each
        // page it receives and reports success.
        UpdateChecker checker (std::make_unique<UpdateCheck> (folder.get(), juce::String(), [] { return now; }),
                               [&launched] (const juce::String& address) { launched.add (address); return true; });
        UpdateNoticeWindow notice;
        auto& button = notice.updateButton();
        checker.showNoticeOn (notice.bar);

        checker.start();

        if (! c.opens)
        {
            // Once the check has finished, 20 ms more of the loop gives any posted result time to
            // reach the button before the checks.
            MessageLoop::runUntil ([&] { return ! checker.isRunning(); });
            MessageLoop::runFor (20);

            EXPECT_EQ (button.getButtonText(), "") << c.name;
            EXPECT_TRUE (button.getBounds().isEmpty()) << c.name;
            // No handler is attached, and openDownloadPage refuses as well, so the launcher is
            // never called.
            EXPECT_EQ (button.onClick, nullptr) << c.name;
            EXPECT_FALSE (checker.openDownloadPage()) << c.name;
            EXPECT_TRUE (launched.isEmpty()) << c.name;
            continue;
        }

        MessageLoop::runUntil ([&] { return button.getButtonText().isNotEmpty(); });
        EXPECT_EQ (button.getButtonText(), "Update available") << c.name;
        // The page reaches the launcher exactly as listed.
        EXPECT_EQ (checker.getDownloadPage(), c.page) << c.name;

        ASSERT_TRUE (button.onClick != nullptr);
        button.onClick();
        EXPECT_EQ (launched, juce::StringArray (c.page)) << c.name;
    }
}

TEST (UpdateChecker, NothingNewerShowsNothing)
{
    UpdateListFixtures::Folder folder;
    // The cache lists 1.2.1, which is treated as nothing newer.
    folder.cacheFile().replaceWithText (UpdateListFixtures::cachedList ("1.2.1", "https://example.com/same", now - 1000));

    bool launched = false;
    UpdateChecker checker (std::make_unique<UpdateCheck> (folder.get(), juce::String(), [] { return now; }),
                           [&launched] (const juce::String&) { return launched = true; });
    UpdateNoticeWindow notice;
    auto& button = notice.updateButton();
    checker.showNoticeOn (notice.bar);

    checker.start();
    MessageLoop::runUntil ([&] { return ! checker.isRunning(); });
    MessageLoop::runFor (20);

    EXPECT_EQ (button.getButtonText(), "");
    EXPECT_EQ (button.onClick, nullptr);
    EXPECT_FALSE (checker.openDownloadPage());
    EXPECT_FALSE (launched);
}

TEST (UpdateChecker, WithoutASettingsFolderTheCheckIsSkipped)
{
    LoopbackHttpServer server;
    server.setReply (200, UpdateListFixtures::listWith ({ { "1.4.0", "https://example.com/new" } }));
    // An empty File as the folder makes start() return without running anything, and 50 ms of the
    // loop shows no request is made.
    UpdateChecker checker (std::make_unique<UpdateCheck> (juce::File(), server.getAddress(), [] { return now; }),
                           [] (const juce::String&) { return true; });
    checker.start();

    EXPECT_FALSE (checker.isRunning());
    MessageLoop::runFor (50);
    EXPECT_EQ (server.getRequestCount(), 0);
}

// Offline: the fetch cannot connect, the check ends with nothing to show, and the editor
// closes afterwards; its close must find no fetch left to cancel.
TEST (UpdateChecker, AFetchThatCannotConnectEndsAndLeavesNothingToCancel)
{
    UpdateListFixtures::Folder folder;
    const RefusingLoopbackPort port;
    // The address is a loopback port that refuses connections, so the fetch fails at once.
    auto checker = std::make_unique<UpdateChecker> (std::make_unique<UpdateCheck> (folder.get(), port.getAddress(), [] { return now; }),
                                                    [] (const juce::String&) { return true; });
    checker->start();

    // Pumps the loop until the check ends. It ends with no page and no cache file, and the checker
    // is then destroyed.
    while (checker->isRunning())
        MessageLoop::runFor (10);

    EXPECT_EQ (checker->getDownloadPage(), "");
    EXPECT_FALSE (folder.cacheFile().exists());
    checker.reset();
}

// The checker the editor builds: the cache in ~/.config/KOLM AUDIO (HOME is the test's own).
TEST (UpdateChecker, TheEditorsCheckerReadsTheMakersSettingsFolder)
{
    // The default-constructed checker reads its cache from the settings folder under ~/.config in
    // the test's own home.
    const auto cache = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config/KOLM AUDIO/updates.xml");
    cache.getParentDirectory().createDirectory();
    // Stamped a minute before the real clock, so the cache counts as fresh.
    cache.replaceWithText (UpdateListFixtures::cachedList ("1.3.0", "https://example.com/cached",
                                                           juce::Time::currentTimeMillis() - 60000));

    UpdateChecker checker;
    UpdateNoticeWindow notice;
    auto& button = notice.updateButton();
    checker.showNoticeOn (notice.bar);
    checker.start();

    MessageLoop::runUntil ([&] { return button.getButtonText().isNotEmpty(); });
    EXPECT_EQ (checker.getDownloadPage(), "https://example.com/cached");
    // Removed afterwards, so the file does not remain in that home.
    cache.deleteFile();
}
