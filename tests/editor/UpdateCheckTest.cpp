/*
 * Tests the update check: how it reads a cached XML update list, how it judges from the cache's
 * age and listed versions whether to fetch a fresh list, and how it replaces the cache only with a
 * good answer. Each fixture test builds an UpdateCheck on a temporary folder with a clock fixed at
 * now. It writes a cache file, may point the check at a LoopbackHttpServer, and then compares what
 * was reported, how many requests the server saw and what the cache holds afterwards. Standalone
 * tests cover version parsing and ordering, the escaped echo of an answer, and the rule for which
 * list addresses may be fetched.
 */
#include "editor/UpdateAddressRules.h"
#include "editor/UpdateCheck.h"
#include "editor/UpdateVersion.h"
#include "support/DocumentTypeFixtures.h"
#include "engine/settings/IntegerText.h"
#include "support/JuceAssertionLog.h"
#include "support/LoopbackHttpServer.h"
#include "support/StandardOutputCapture.h"
#include "support/UpdateListFixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    // Fixed clock reading in milliseconds, returned by every check built here, so cache ages and
    // the stamped download time come out exact.
    constexpr juce::int64 now = 1800000000000;
    constexpr juce::int64 hourMs = 3600000;
    // 24 × 3,600,000 = 86,400,000 ms.
    constexpr juce::int64 dayMs = 24 * hourMs;

    // Forwards to the shared fixture; rootAttributes go on the root element, as "downloadtime=123"
    // in the reading test shows.
    juce::String listWith (std::initializer_list<std::pair<const char*, const char*>> entries, const juce::String& rootAttributes = {})
    {
        return UpdateListFixtures::listWith (entries, rootAttributes);
    }

    juce::String cachedList (const char* version, juce::int64 downloadTime)
    {
        return UpdateListFixtures::cachedList (version, "https://example.com/cached", downloadTime);
    }

    class UpdateCheckTest : public ::testing::Test
    {
    protected:
        // An empty address leaves the check nothing to fetch from, so only the cache is consulted;
        // the last argument is the patience for the server in milliseconds, one second here.
        UpdateCheck makeCheck (const juce::String& address) const
        {
            return UpdateCheck (folder.get(), address, [] { return now; }, 1000);
        }

        // The cache is the folder's only file once a check finishes; several tests count the
        // folder's children to prove that no temporary file remains.
        juce::File cacheFile() const { return folder.cacheFile(); }

        UpdateListFixtures::Folder folder;
    };
}

// parseVersion splits at dots and reads the first three tokens as atoi would, saturating at the
// int limits; later tokens are dropped and missing ones count as 0.
TEST (UpdateVersionParsing, TokensAtDotsAtoiValuesAndSaturation)
{
    constexpr auto intMax = std::numeric_limits<int>::max();
    constexpr auto intMin = std::numeric_limits<int>::min();

    const struct { const char* text; UpdateVersion expected; } cases[] = {
        { "1.10", { 1, 10, 0 } },
        { "1.2.3.4", { 1, 2, 3 } },
        { "", { 0, 0, 0 } },
        { "1.2.1", { 1, 2, 1 } },
        { " 7.8x.9", { 7, 8, 9 } },                    // atoi: leading blanks, stops at the first non-digit
        { "12345678901234567890.1.2", { intMax, 1, 2 } }, // 20 digits
        { "-12345678901234567890", { intMin, 0, 0 } },
        { "1..2", { 1, 0, 2 } },                        // an empty token counts as 0
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseVersion (c.text), c.expected) << '"' << c.text << '"';

    // The 64-bit reader also saturates, and a value as large as now reads back unchanged.
    EXPECT_EQ (IntegerText::readLeadingInt64 ("99999999999999999999999"), std::numeric_limits<juce::int64>::max());
    EXPECT_EQ (IntegerText::readLeadingInt64 ("1800000000000"), 1800000000000);
}

// Fields are compared numerically in the order major, minor, patch: 1.9.9 is below 1.10.0 because
// 9 < 10, even though "9" sorts after "1" as text.
TEST (UpdateVersionParsing, ComparesMajorThenMinorThenPatch)
{
    EXPECT_LT (parseVersion ("1.9.9"), parseVersion ("1.10.0"));
    EXPECT_LT (parseVersion ("1.2.1"), parseVersion ("1.3.0"));
    EXPECT_LT (parseVersion ("1.99.99"), parseVersion ("2.0.0"));
    EXPECT_LT (parseVersion ("1.2.1"), parseVersion ("1.2.2"));
    EXPECT_EQ (parseVersion ("1.2.1"), parseVersion ("1.2.1.7"));
}

// With 1.2.1 running, entries of major 1 fill latestVersion and downloadPage, and the 2.0.0 entry
// of another major fills otherVersion and otherDownloadPage.
TEST_F (UpdateCheckTest, ReadingSplitsTheProductsEntriesByMajorVersion)
{
    cacheFile().replaceWithText (listWith ({ { "2.0.0", "https://example.com/two" },
                                             { "1.3.0", "https://example.com/one-three" },
                                             { "1.4.0", "https://example.com/one-four" } },
                                           "downloadtime=123"));
    UpdateInfo info;
    // Preset so that the test shows a read overwrites every field it fills.
    info.otherVersion = "stale";

    // Reading needs no address; it only parses the cache file.
    ASSERT_TRUE (makeCheck ({}).readUpdateInfo ("Varnic", "1.2.1", info));
    EXPECT_EQ (info.downloadTime, 123);
    EXPECT_EQ (info.latestVersion, "1.4.0");   // a later entry overwrites an earlier one
    EXPECT_EQ (info.downloadPage, "https://example.com/one-four");
    EXPECT_EQ (info.otherVersion, "2.0.0");
    EXPECT_EQ (info.otherDownloadPage, "https://example.com/two");

    // Each read starts over: nothing of an earlier list survives.
    cacheFile().replaceWithText (listWith ({ { "1.2.1", "https://example.com/same" } }));
    // The same info object is reused: the absent downloadtime attribute resets downloadTime to 0,
    // and the missing other major resets otherVersion to "0.0.0" and otherDownloadPage to empty.
    ASSERT_TRUE (makeCheck ({}).readUpdateInfo ("Varnic", "1.2.1", info));
    EXPECT_EQ (info.downloadTime, 0);
    EXPECT_EQ (info.otherVersion, "0.0.0");
    EXPECT_EQ (info.otherDownloadPage, "");

    // None of these yields a usable list, so each read returns false.
    const char* unusable[] = { "not xml at all", "<Updates><Other/></Updates>",
                               "<Updates><Products><P name=\"varnic\" ver=\"9.0.0\"/></Products></Updates>" };

    for (const auto* text : unusable)
    {
        cacheFile().replaceWithText (text);
        EXPECT_FALSE (makeCheck ({}).readUpdateInfo ("Varnic", "1.2.1", info)) << text;
    }

    // A missing cache file also makes the read fail.
    cacheFile().deleteFile();
    EXPECT_FALSE (makeCheck ({}).readUpdateInfo ("Varnic", "1.2.1", info));
}

// The server always offers 1.2.5, so a reported 1.2.5 means the list was fetched.
TEST_F (UpdateCheckTest, CacheAgeAndVersionsDecideWhetherToFetch)
{
    // The cases draw the fetch rule. A cache listing a newer version is used up to 30 days old and
    // refetched at 31. A cache listing nothing newer is used at 23 hours and refetched at 25. A
    // cache whose best entry is older than the running version, or lies only in another major, is
    // refetched even at one hour. A stamp in the future (negative age) or a stamp of 0 (age equal
    // to now) also forces a fetch.
    const struct
    {
        const char* name;
        const char* cachedVersion;
        juce::int64 age;
        bool fetches;
        const char* reportedPage;
    } cases[] = {
        { "update known, 10 days old", "1.3.0", 10 * dayMs, false, "https://example.com/cached" },
        { "update known, 30 days old", "1.3.0", 30 * dayMs, false, "https://example.com/cached" },
        { "update known, 31 days old", "1.3.0", 31 * dayMs, true, "https://example.com/fetched" },
        { "up to date, 23 hours old", "1.2.1", 23 * hourMs, false, "" },
        { "up to date, 25 hours old", "1.2.1", 25 * hourMs, true, "https://example.com/fetched" },
        { "older than running, 1 hour old", "1.1.0", hourMs, true, "https://example.com/fetched" },
        { "only another major, 1 hour old", "2.0.0", hourMs, true, "https://example.com/fetched" },
        { "stamped an hour in the future", "1.2.1", -hourMs, true, "https://example.com/fetched" },
        { "stamped at the very start of time", "1.2.1", now, true, "https://example.com/fetched" },
    };

    for (const auto& c : cases)
    {
        // A new server for each case, so its request count starts at 0.
        LoopbackHttpServer server;
        server.setReply (200, listWith ({ { "1.2.5", "https://example.com/fetched" } }));
        // The stamp is now minus the case's age; in the last case that gives a downloadtime of 0.
        cacheFile().replaceWithText (cachedList (c.cachedVersion, now - c.age));

        auto check = makeCheck (server.getAddress());
        juce::String page;
        const bool reported = check.isUpdateAvailable ("Varnic", "1.2.1", page);

        // An expected page of "" doubles as "nothing reported", and that is how the reported flag
        // is derived.
        EXPECT_EQ (server.getRequestCount(), c.fetches ? 1 : 0) << c.name;
        EXPECT_EQ (reported, juce::String (c.reportedPage).isNotEmpty()) << c.name;
        EXPECT_EQ (page, c.reportedPage) << c.name;
    }
}

// A list with nothing for the running major never makes the cache good enough, so each check
// fetches again even though the previous fetch was just stored.
TEST_F (UpdateCheckTest, AListWithoutTheRunningMajorIsFetchedOnEveryCheck)
{
    LoopbackHttpServer server;
    server.setReply (200, listWith ({ { "2.0.0", "https://example.com/two" } }));
    auto check = makeCheck (server.getAddress());

    for (int i = 1; i <= 3; ++i)
    {
        UpdateInfo info;
        // A false result must leave the caller's page as it was.
        juce::String page = "untouched";
        EXPECT_FALSE (check.isUpdateAvailable ("Varnic", "1.2.1", page));
        EXPECT_EQ (page, "untouched");
        EXPECT_EQ (server.getRequestCount(), i);

        // The stored list still reads successfully; it merely fills only the other-major fields
        // and leaves latestVersion at its "0.0.0" default.
        ASSERT_TRUE (check.readUpdateInfo ("Varnic", "1.2.1", info));
        EXPECT_EQ (info.otherVersion, "2.0.0");
        EXPECT_EQ (info.latestVersion, "0.0.0");
    }
}

TEST_F (UpdateCheckTest, AFetchedListIsStoredStampedInTheDefaultXmlFormat)
{
    LoopbackHttpServer server;
    server.setReply (200, listWith ({ { "1.4.0", "https://example.com/new" } }));

    juce::String error;
    ASSERT_TRUE (makeCheck (server.getAddress()).downloadUpdateInfo (error));
    // The request carries the clock reading as the d query parameter.
    EXPECT_EQ (server.getLastRequestLine(), "GET /updates.xml?d=" + juce::String (now) + " HTTP/1.1");

    const auto stored = cacheFile().loadFileAsString();
    // The stored file begins with an XML declaration, a blank line and a root element stamped with
    // the fetch time.
    EXPECT_TRUE (stored.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Updates downloadtime=\"1800000000000\">\r\n"))
        << stored;
    // Once every CRLF is removed, no LF remains, so every line end in the stored file is CRLF.
    EXPECT_FALSE (stored.replace ("\r\n", "").containsChar ('\n'));

    // Written beside the cache and renamed: no temporary file is left behind.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    UpdateInfo info;
    // A check without an address reads the freshly stored file and sees the stamp and the new
    // version.
    ASSERT_TRUE (makeCheck ({}).readUpdateInfo ("Varnic", "1.2.1", info));
    EXPECT_EQ (info.downloadTime, now);
    EXPECT_EQ (info.latestVersion, "1.4.0");
}

// The cache lists 1.3.0 but is 31 days old, so every case fetches.
TEST_F (UpdateCheckTest, OnlyAGoodAnswerReplacesTheCache)
{
    const auto oldCache = cachedList ("1.3.0", now - 31 * dayMs);
    // A well-formed list padded with 200 KiB before Products, which the check does not store.
    const auto bigList = listWith ({ { "1.4.0", "https://example.com/big" } })
                             .replace ("<Products>", "<Padding>" + juce::String::repeatedString ("x", 200 * 1024) + "</Padding><Products>");
    // Pads inside the root so the whole text is exactly maxListBytes. The pad length is
    // maxListBytes minus the list's length minus the 11 characters of "<Pad></Pad>". Single-byte
    // fillers keep characters and UTF-8 bytes equal, and the asserts below confirm this.
    const auto fillToTheLimit = [] (const char* page, const char* filler) {
        auto list = listWith ({ { "1.4.0", page } });
        const auto pad = UpdateCheck::maxListBytes - list.length() - (int) juce::String ("<Pad></Pad>").length();
        return list.replace ("</Updates>", "<Pad>" + juce::String::repeatedString (filler, pad) + "</Pad></Updates>");
    };
    const auto justFits = fillToTheLimit ("https://example.com/fits", "y");
    // Stored, each quote becomes "&quot;": six times the fetched size, past the cache's bound.
    const auto growsWhenStored = fillToTheLimit ("https://example.com/grows", "\"");
    ASSERT_EQ (justFits.getNumBytesAsUTF8(), (size_t) UpdateCheck::maxListBytes);
    ASSERT_EQ (growsWhenStored.getNumBytesAsUTF8(), (size_t) UpdateCheck::maxListBytes);
    // Swaps the five characters of the first "Other" for bytes that are not valid UTF-8, keeping
    // the rest of the list intact.
    const auto notUtf8 = [] {
        auto list = listWith ({ { "1.4.0", "https://example.com/bytes" } }).toStdString();
        return list.replace (list.find ("Other"), 5, "Oth\xff\xfe");
    }();

    // stored says whether the fetched list replaced the cache; reportedPage is the expected page,
    // with "" meaning no update was reported.
    const struct
    {
        const char* name;
        int status;
        std::string body;
        LoopbackHttpServer::Mode mode;
        bool stored;
        const char* reportedPage;
    } cases[] = {
        { "good list, nothing newer", 200, listWith ({ { "1.2.1", "https://example.com/same" } }).toStdString(), LoopbackHttpServer::Mode::answer, true, "" },
        { "newer version", 200, listWith ({ { "1.4.0", "https://example.com/new" } }).toStdString(), LoopbackHttpServer::Mode::answer, true, "https://example.com/new" },
        { "exactly the size limit", 200, justFits.toStdString(), LoopbackHttpServer::Mode::answer, true, "https://example.com/fits" },
        { "malformed xml", 200, listWith ({ { "1.4.0", "https://example.com/cut" } }).dropLastCharacters (30).toStdString(), LoopbackHttpServer::Mode::answer, false, "https://example.com/cached" },
        { "xml without Products", 200, "<html><body>moved</body></html>", LoopbackHttpServer::Mode::answer, false, "https://example.com/cached" },
        { "200 KiB of xml", 200, bigList.toStdString(), LoopbackHttpServer::Mode::answer, false, "https://example.com/cached" },
        { "within the size limit, too big to store", 200, growsWhenStored.toStdString(), LoopbackHttpServer::Mode::answer, false, "https://example.com/cached" },
        { "a good list with status 404", 404, listWith ({ { "1.4.0", "https://example.com/404" } }).toStdString(), LoopbackHttpServer::Mode::answer, false, "https://example.com/cached" },
        { "bytes that are not UTF-8", 200, notUtf8, LoopbackHttpServer::Mode::answer, false, "https://example.com/cached" },
        { "no answer at all", 200, {}, LoopbackHttpServer::Mode::silent, false, "" },
    };

    JuceAssertionLog assertions;   // nothing a server sends may trip a check of JUCE's

    for (const auto& c : cases)
    {
        // Restored each round, because a stored answer overwrites it.
        cacheFile().replaceWithText (oldCache);
        LoopbackHttpServer server;
        server.setReplyBytes (c.status, c.body, c.mode);

        auto check = makeCheck (server.getAddress());
        juce::String page;
        const bool reported = check.isUpdateAvailable ("Varnic", "1.2.1", page);

        // The cache is 31 days old, so every case makes exactly one request, whatever comes back.
        EXPECT_EQ (server.getRequestCount(), 1) << c.name;
        EXPECT_EQ (reported, juce::String (c.reportedPage).isNotEmpty()) << c.name;
        EXPECT_EQ (page, c.reportedPage) << c.name;

        // A stored answer is recognised by the new stamp, since the old cache carries now minus 31
        // days.
        if (c.stored)
            EXPECT_TRUE (cacheFile().loadFileAsString().contains ("downloadtime=\"1800000000000\"")) << c.name;
        else
            EXPECT_EQ (cacheFile().loadFileAsString(), oldCache) << c.name;

        // Whether or not the answer was stored, the cache remains the folder's only file.
        EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << c.name;
        server.release();
    }

    // Collected over all the cases, so a single failure in any round shows here with its text.
    EXPECT_TRUE (assertions.getFailures().isEmpty()) << assertions.getFailures().joinIntoString (", ");
}

// A fresh cache listing 1.3.0 would be used as it stands; carrying a document type it
// counts as no cache: nothing is read from it, it stays as it is, and a check fetches.
TEST_F (UpdateCheckTest, ACachedListCarryingADocumentTypeCountsAsNoCache)
{
    const DocumentTypeFixtures fixtures;

    // Each variant is the same fresh cache listing 1.3.0, carrying a document type in a different
    // form.
    for (const auto& document : fixtures.variantsOf (cachedList ("1.3.0", now - hourMs)))
    {
        cacheFile().replaceWithText (document.text);
        // Later checks compare against the file as it is on disk, not against document.text.
        const auto stored = cacheFile().loadFileAsString();
        UpdateInfo info;
        EXPECT_FALSE (makeCheck ({}).readUpdateInfo ("Varnic", "1.2.1", info)) << document.name;
        // The failed read leaves latestVersion at its default.
        EXPECT_EQ (info.latestVersion, "0.0.0") << document.name;

        juce::String page = "untouched";
        // Without an address there is nothing to fetch, so no update is reported, the page is
        // untouched and the file is not rewritten.
        EXPECT_FALSE (makeCheck ({}).isUpdateAvailable ("Varnic", "1.2.1", page)) << document.name;
        EXPECT_EQ (page, "untouched") << document.name;
        EXPECT_EQ (cacheFile().loadFileAsString(), stored) << document.name;

        LoopbackHttpServer server;
        server.setReply (200, listWith ({ { "1.2.1", "https://example.com/same" } }));
        // With an address the unusable cache forces one fetch; the fetched list lists only 1.2.1,
        // so nothing is reported.
        EXPECT_FALSE (makeCheck (server.getAddress()).isUpdateAvailable ("Varnic", "1.2.1", page)) << document.name;
        EXPECT_EQ (server.getRequestCount(), 1) << document.name;
    }
}

// The cache lists 1.3.0 and is 31 days old, so each check fetches; a list carrying a
// document type is not stored and the old cache goes on being used.
TEST_F (UpdateCheckTest, AFetchedListCarryingADocumentTypeKeepsTheOldCache)
{
    const auto oldCache = cachedList ("1.3.0", now - 31 * dayMs);
    const DocumentTypeFixtures fixtures;

    for (const auto& document : fixtures.variantsOf (listWith ({ { "1.4.0", "https://example.com/new" } })))
    {
        cacheFile().replaceWithText (oldCache);
        LoopbackHttpServer server;
        server.setReply (200, document.text);

        juce::String page;
        // The old cache stays in use, so 1.3.0 is still reported, with its cached page.
        EXPECT_TRUE (makeCheck (server.getAddress()).isUpdateAvailable ("Varnic", "1.2.1", page)) << document.name;
        EXPECT_EQ (server.getRequestCount(), 1) << document.name;
        EXPECT_EQ (page, "https://example.com/cached") << document.name;
        EXPECT_EQ (cacheFile().loadFileAsString(), oldCache) << document.name;
    }
}

// The list must come from the configured address and nowhere else.
TEST_F (UpdateCheckTest, ARedirectIsNotFollowed)
{
    const auto oldCache = cachedList ("1.3.0", now - 31 * dayMs);
    cacheFile().replaceWithText (oldCache);

    LoopbackHttpServer target;
    target.setReply (200, listWith ({ { "1.4.0", "https://example.com/redirected" } }));

    // Covers each redirect status. The first server is asked once, its redirect is not stored, and
    // the old cache's page is reported.
    for (const int status : { 301, 302, 303, 307, 308 })
    {
        LoopbackHttpServer server;
        server.setRedirect (status, target.getAddress());

        juce::String page;
        EXPECT_TRUE (makeCheck (server.getAddress()).isUpdateAvailable ("Varnic", "1.2.1", page)) << status;
        EXPECT_EQ (page, "https://example.com/cached") << status;
        EXPECT_EQ (server.getRequestCount(), 1) << status;
        EXPECT_EQ (cacheFile().loadFileAsString(), oldCache) << status;
    }

    // The redirect's target never receives a request.
    EXPECT_EQ (target.getRequestCount(), 0);
}

// The echo of an answer is a log line, not a channel to the terminal it is shown on.
TEST (UpdateCheckEcho, ControlCharactersButLineEndsAreEscaped)
{
    // responseEcho prefixes "Reponse : " and writes each control character as \x with two
    // uppercase hex digits, such as ESC as \x1B and BEL as \x07. CR and LF stay as they are. Tab
    // is escaped too, as are DEL (0x7F) and the C1 codes 0x80 to 0x9F.
    struct Case { juce::String body; juce::String echoed; };
    const Case cases[] = {
        { "<Updates/>", "<Updates/>" },
        { "", "" },
        { "a\r\nb\nc\rd", "a\r\nb\nc\rd" },
        { "\x1b]0;owned\a", "\\x1B]0;owned\\x07" },
        { "\x1b[2J\x1b[31mred", "\\x1B[2J\\x1B[31mred" },
        { "tab\there", "tab\\x09here" },
        { "\x01\x1f\x7f", "\\x01\\x1F\\x7F" },
        { juce::String::charToString (0x9b) + "31m", "\\x9B31m" },
        { juce::String::charToString (0x80) + juce::String::charToString (0x9f), "\\x80\\x9F" },
        { juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f\x65 \xc2\xa0 \xe6\x97\xa5")),
          juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f\x65 \xc2\xa0 \xe6\x97\xa5")) },   // printable beyond ASCII stays
    };

    for (const auto& c : cases)
        EXPECT_EQ (UpdateCheck::responseEcho (c.body), "Reponse : " + c.echoed) << c.echoed;
}

// downloadUpdateInfo writes the escaped echo of the body to standard output, followed by a
// newline.
TEST_F (UpdateCheckTest, AFetchedAnswerReachesStandardOutputWithoutItsControlCharacters)
{
    LoopbackHttpServer server;
    // The body opens with control characters ahead of a valid list, and the list is still
    // accepted.
    const auto body = "\x1b]0;owned\a" + listWith ({ { "1.4.0", "https://example.com/new" } });
    server.setReply (200, body);

    std::string written;
    {
        StandardOutputCapture capture;
        juce::String error;
        EXPECT_TRUE (makeCheck (server.getAddress()).downloadUpdateInfo (error));
        // The text is taken while the capture object still exists.
        written = capture.getText();
    }

    // Neither raw ESC nor raw BEL reaches standard output; the escaped form is found instead.
    EXPECT_EQ (written.find ('\x1b'), std::string::npos);
    EXPECT_EQ (written.find ('\a'), std::string::npos);
    const auto echo = "Reponse : \\x1B]0;owned\\x07" + listWith ({ { "1.4.0", "https://example.com/new" } }) + "\n";
    EXPECT_NE (written.find (echo.toStdString()), std::string::npos) << written;
}

// Judged by the rule itself: a refused address never reaches the network, not even in
// a test whose rule is broken.
TEST (UpdateAddressRules, ListAddressesAreHttpsOrLoopbackHttp)
{
    // Refused cases: plain http to a non-loopback host, including hosts that only resemble
    // loopback (userinfo before @, a loopback-looking prefix or suffix, 1270, an octet of 256,
    // [::2]); a malformed port; other schemes; an empty host; a trailing newline; and a blank in
    // the path.
    const char* refused[] = {
        "",
        "http://example.com/updates.xml",
        "http://127.0.0.1@example.com/updates.xml",
        "http://localhost.example.com/updates.xml",
        "http://128.0.0.1/updates.xml",
        "http://127.0.0.1.example.com/updates.xml",
        "http://1270.0.0.1/updates.xml",
        "http://127.0.0.256/updates.xml",
        "http://[::2]/updates.xml",
        "http://127.0.0.1:80x/updates.xml",
        "ftp://127.0.0.1/updates.xml",
        "file:///etc/passwd",
        "https:///updates.xml",
        "https://example.com/updates.xml\n",
        "https://example.com/a b.xml",
    };

    for (const auto* address : refused)
        EXPECT_FALSE (UpdateAddressRules::isAllowedListAddress (address)) << address;

    // https is allowed to any host and port, with the scheme in any letter case; plain http only
    // to localhost, 127.x.y.z and [::1].
    const char* allowed[] = { "https://example.com/updates.xml", "HTTPS://example.com:8443/u/updates.xml",
                              "http://127.0.0.1:8080/updates.xml", "http://localhost/updates.xml",
                              "http://127.1.2.3/updates.xml", "http://[::1]:80/updates.xml" };

    for (const auto* address : allowed)
        EXPECT_TRUE (UpdateAddressRules::isAllowedListAddress (address)) << address;
}

// Addresses of the test's own server that the rule refuses: were the fetch to skip the
// rule, the server would see the request.
TEST_F (UpdateCheckTest, TheFetchAsksTheRuleFirst)
{
    LoopbackHttpServer server;
    server.setReply (200, listWith ({ { "1.4.0", "https://example.com/new" } }));

    // The test server's own loopback address made unacceptable only by a quote or backtick in the
    // query.
    const juce::String refused[] = { server.getAddress() + "?x='", server.getAddress() + "?x=`" };

    for (const auto& address : refused)
    {
        // Asserting that the rule refuses the address is what makes zero server requests prove the
        // fetch consulted it.
        ASSERT_FALSE (UpdateAddressRules::isAllowedListAddress (address)) << address;

        juce::String error;
        // The refused fetch fails with an error message and creates no cache file.
        EXPECT_FALSE (makeCheck (address).downloadUpdateInfo (error)) << address;
        EXPECT_TRUE (error.isNotEmpty()) << address;
        EXPECT_FALSE (cacheFile().exists()) << address;
    }

    EXPECT_EQ (server.getRequestCount(), 0);
}

TEST_F (UpdateCheckTest, WithoutAnAddressOnlyTheCacheIsRead)
{
    // A two-day-old cache listing a newer version is within the 30 days, so it is used as it
    // stands.
    cacheFile().replaceWithText (cachedList ("1.3.0", now - 2 * dayMs));
    juce::String page;
    EXPECT_TRUE (makeCheck ({}).isUpdateAvailable ("Varnic", "1.2.1", page));
    EXPECT_EQ (page, "https://example.com/cached");

    // Too old to use and nothing to fetch from: no update, and the cache stays.
    const auto stale = cachedList ("1.3.0", now - 40 * dayMs);
    cacheFile().replaceWithText (stale);
    page = {};
    EXPECT_FALSE (makeCheck ({}).isUpdateAvailable ("Varnic", "1.2.1", page));
    EXPECT_EQ (cacheFile().loadFileAsString(), stale);
}

// A check built on an empty folder cannot run, so it reports nothing and never contacts the
// server, even though the server would answer.
TEST (UpdateCheckWithoutFolder, ReadsAndFetchesNothing)
{
    LoopbackHttpServer server;
    server.setReply (200, listWith ({ { "1.4.0", "https://example.com/new" } }));
    UpdateCheck check ({}, server.getAddress(), [] { return now; }, 1000);

    juce::String page;
    EXPECT_FALSE (check.canRun());
    EXPECT_FALSE (check.isUpdateAvailable ("Varnic", "1.2.1", page));
    EXPECT_EQ (server.getRequestCount(), 0);
}

// A cache is read whole; one bigger than any list the check stores is no cache of ours.
TEST_F (UpdateCheckTest, ACachedListBeyondTheSizeBoundCountsAsNoCache)
{
    const auto padded = [] (int size)
    {
        const auto list = cachedList ("1.3.0", now - hourMs);
        // The same padding arithmetic as the fill above, here applied to a cached list.
        const auto pad = size - list.length() - (int) juce::String ("<Pad></Pad>").length();
        return list.replace ("</Updates>", "<Pad>" + juce::String::repeatedString ("y", pad) + "</Pad></Updates>");
    };

    for (const auto& [size, read] : { std::pair { UpdateCheck::maxCachedListBytes, true },
                                      std::pair { UpdateCheck::maxCachedListBytes + 1, false } })
    {
        cacheFile().replaceWithText (padded (size));
        // The list is ASCII, so the file's byte size equals the padded length.
        ASSERT_EQ (cacheFile().getSize(), size);
        UpdateInfo info;
        EXPECT_EQ (makeCheck ({}).readUpdateInfo ("Varnic", "1.2.1", info), read) << size;
        EXPECT_EQ (info.latestVersion, read ? "1.3.0" : "0.0.0") << size;
    }
}
