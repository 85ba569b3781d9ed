#include "editor/SignalGeneratorEditor.h"
#include "editor/UpdateCheck.h"
#include "engine/generators/AudioFileOpener.h"
#include "engine/VarnicAudioProcessor.h"
#include "engine/settings/UntrustedXml.h"
#include "support/AudioFileFixtures.h"
#include "support/FilePort.h"
#include "support/HostileXmlDocuments.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessageLoop.h"
#include "support/SettingsFixtures.h"
#include "support/UpdateListFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    juce::String repeated (const juce::String& piece, int times)
    {
        return juce::String::repeatedString (piece, times);
    }

    juce::String nested (int depth)
    {
        return repeated ("<a>", depth) + repeated ("</a>", depth);
    }

    /** Runs a reader on a stack as small as some hosts give the threads that load a
        project, so that a refusal never owes anything to a big stack. */
    class SmallStackThread : private juce::Thread
    {
    public:
        explicit SmallStackThread (std::function<void()> job)
            : juce::Thread ("small stack", 256 * 1024), work (std::move (job))
        {
            startThread();
            waitForThreadToExit (-1);
        }

    private:
        void run() override   { work(); }

        std::function<void()> work;
    };

    struct ReadPath
    {
        const char* name;
        juce::String goodDocument;
        /** Reads the document as the program does: true when its content took effect;
            when it did not, checks that nothing else changed either. */
        std::function<bool (const juce::String&)> read;
    };

    constexpr juce::int64 now = 1800000000000;
    constexpr juce::int64 dayMs = 24 * 3600000;

    UpdateCheck makeCheck (const UpdateListFixtures::Folder& folder, const juce::String& address)
    {
        return UpdateCheck (folder.get(), address, [] { return now; }, 1000);
    }

    bool readState (const juce::String& document)
    {
        VarnicAudioProcessor p;
        const VarnicAudioProcessor reference;
        const auto utf8 = document.toStdString();
        SmallStackThread ([&] { p.setStateInformation (utf8.data(), (int) utf8.size()); });

        if (p.settings.group.get() == 3)
            return true;

        SettingsFixtures::expectSameSavedFields (reference.settings, p.settings);
        return false;
    }

    bool readCachedList (const juce::String& document)
    {
        const UpdateListFixtures::Folder folder;
        folder.cacheFile().replaceWithText (document);
        UpdateInfo info;
        bool found = false;
        SmallStackThread ([&] { found = makeCheck (folder, {}).readUpdateInfo ("Varnic", "1.2.1", info); });

        if (found && info.latestVersion == "1.3.0")
            return true;

        EXPECT_FALSE (found);
        EXPECT_EQ (info.latestVersion, "0.0.0");
        return false;
    }

    // The old cache is a month old, so the check fetches; a refused list leaves it as it was.
    bool readDownloadedList (const juce::String& document)
    {
        const UpdateListFixtures::Folder folder;
        const auto oldCache = UpdateListFixtures::cachedList ("1.3.0", "https://example.com/cached", now - 31 * dayMs);
        folder.cacheFile().replaceWithText (oldCache);
        LoopbackHttpServer server;
        server.setReply (200, document);
        juce::String page;
        SmallStackThread ([&] { makeCheck (folder, server.getAddress()).isUpdateAvailable ("Varnic", "1.2.1", page); });
        EXPECT_EQ (server.getRequestCount(), 1);

        if (page == "https://example.com/new")
            return true;

        EXPECT_EQ (page, "https://example.com/cached");
        EXPECT_EQ (folder.cacheFile().loadFileAsString(), oldCache);
        return false;
    }

    /** Plays a WAV that carries the document in a chunk of this type, through a
        generator's loader and the generator panel's file chooser: either way the file
        plays or is taken whatever its metadata holds. True when JUCE's reader, opening
        the file as they do, took the metadata key in. */
    bool readWavChunk (const char* chunkType, const juce::String& metadataKey, const juce::String& document)
    {
        const auto plain = AudioFileFixtures::write ("plain.wav", 48000.0, 1, 4800, 16, [] (int, int) { return 0.5f; });
        const auto utf8 = document.toStdString();
        const auto file = AudioFileFixtures::withChunk (plain, juce::String (chunkType) + ".wav", chunkType, { utf8.data(), utf8.size() });

        LogCapture log;
        FilePort port (48000.0);
        port.choose (file.getFullPathName(), 1.0, 1.0);
        EXPECT_TRUE (port.waitForSound (1));
        EXPECT_TRUE (log.getLines().isEmpty()) << log.getLines().joinIntoString ("\n");

        VarnicAudioProcessor post;
        post.settings.isPre = false;
        SignalGeneratorEditor panel (post, nullptr);
        auto& chooser = panel.getPort (0);
        chooser.showRefusal = [] (const juce::String& message) { ADD_FAILURE() << message; };
        chooser.audioFileChosen (file);
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! chooser.isCheckingFiles(); }, 60000));
        EXPECT_EQ (chooser.getRecord().getFilename(), file.getFullPathName());

        juce::StringPairArray metadata;
        SmallStackThread ([&]
        {
            juce::String whyNot;

            if (const auto reader = AudioFileOpener().open (file, whyNot))
                metadata = reader->metadataValues;
        });

        return metadata[metadataKey].isNotEmpty();
    }

    std::vector<ReadPath> readPaths()
    {
        using namespace std::placeholders;

        return {
            { "state load", "<Varnic><ParameterForSerialization isPre=\"0\" group=\"3\"/></Varnic>", readState },
            { "cached list", UpdateListFixtures::cachedList ("1.3.0", "https://example.com/cached", now - 3600000), readCachedList },
            { "downloaded list", UpdateListFixtures::listWith ({ { "1.4.0", "https://example.com/new" } }), readDownloadedList },
            // As a field recorder writes it, and as JUCE's reader looks for an ISRC.
            { "WAV iXML", "<BWFXML><IXML_VERSION>1.61</IXML_VERSION><ASWG><project>Varnic</project></ASWG></BWFXML>",
              std::bind (readWavChunk, "iXML", juce::WavAudioFormat::aswgProject, _1) },
            { "WAV axml", "<ebucore:ebuCoreMain><ebucore:coreMetadata><ebucore:identifier><dc:identifier>ISRC:UUVVVXXYYYYY</dc:identifier>"
                          "</ebucore:identifier></ebucore:coreMetadata></ebucore:ebuCoreMain>",
              std::bind (readWavChunk, "axml", juce::WavAudioFormat::internationalStandardRecordingCode, _1) },
        };
    }
}

// Every way XML reaches the program from outside: a hostile document is refused before
// JUCE's parser sees it (a parser given one would overflow the small stack), the plain
// one is read.
TEST (HostileXml, EachReaderRefusesHostileDocumentsAndReadsThePlainOne)
{
    for (const auto& path : readPaths())
    {
        for (const auto& document : HostileXmlDocuments::of (path.goodDocument))
        {
            SCOPED_TRACE (juce::String (path.name) + ", " + document.name);
            EXPECT_EQ (path.read (document.text), ! document.hostile);
        }
    }
}

// The depth is counted the way JUCE's parser reads the text, so that no markup can
// open an element unseen; what the parser skips opens nothing.
TEST (HostileXml, NestingIsCountedAsTheParserReadsIt)
{
    constexpr auto limit = UntrustedXml::maxDepth;

    const struct { const char* name; juce::String text; bool acceptable; } cases[] = {
        { "nested to the limit", nested (limit), true },
        { "one level deeper", nested (limit + 1), false },
        { "many siblings", "<r>" + repeated ("<a/><b x=\"1\"></b>", 5000) + "</r>", true },
        { "'/>' in text closes nothing", "<r>" + repeated ("<a>x/>", limit + 1) + "</r>", false },
        { "'>' and '/>' in a quoted value", repeated ("<a v=\"/>\" w='>'>", limit + 1), false },
        { "stray closing tags first", repeated ("</a>", 500) + nested (limit + 1), false },
        { "markup in a comment", "<r><!--" + nested (500) + "--></r>", true },
        { "markup in CDATA", "<r><![CDATA[" + nested (500) + "]]></r>", true },
        { "markup in a processing instruction", "<?x " + nested (500) + "?><r/>", true },
        { "a document type in lower case", "<!doctype r><r/>", false },
        { "an entity declaration alone", "<r><!ENTITY e \"e\"></r>", false },
        { "an unterminated quote", "<r a=\"" + nested (500), true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UntrustedXml::isAcceptable (c.text), c.acceptable) << c.name;
}
