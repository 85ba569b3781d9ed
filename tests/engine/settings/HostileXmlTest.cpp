#include "editor/UpdateCheck.h"
#include "engine/VarnicAudioProcessor.h"
#include "engine/settings/UntrustedXml.h"
#include "support/HostileXmlDocuments.h"
#include "support/LoopbackHttpServer.h"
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

    std::vector<ReadPath> readPaths()
    {
        return {
            { "state load", "<Varnic><ParameterForSerialization isPre=\"0\" group=\"3\"/></Varnic>", readState },
            { "cached list", UpdateListFixtures::cachedList ("1.3.0", "https://example.com/cached", now - 3600000), readCachedList },
            { "downloaded list", UpdateListFixtures::listWith ({ { "1.4.0", "https://example.com/new" } }), readDownloadedList },
        };
    }
}

// Every way XML reaches the program from outside: each hostile document returns on a
// small stack, refused or read no deeper than the bound; the plain one is read.
TEST (HostileXml, EachReaderRefusesHostileDocumentsAndReadsThePlainOne)
{
    for (const auto& path : readPaths())
    {
        for (const auto& document : HostileXmlDocuments::of (path.goodDocument))
        {
            SCOPED_TRACE (juce::String (path.name) + ", " + document.name);
            EXPECT_EQ (path.read (document.text), document.read);
        }
    }
}

// What the program writes, and markup it could meet in its own documents, comes out
// element for element, attribute for attribute and text for text as JUCE's parser
// (which the program trusts with nothing else) gives it.
TEST (HostileXml, ReadsTheProgramsOwnDocumentsAsJucesParserDoes)
{
    SandwichParameterForSerialization settings;
    SettingsFixtures::changeEverySavedField (settings);
    VarnicAudioProcessor processor;

    // Whatever a value holds, as JUCE's writer escapes it.
    juce::XmlElement written ("Updates");
    written.setAttribute ("note", juce::String::fromUTF8 ("\"quoted\" <tab>\tand\r\nnew line & 'more' \u00e9 \uFDD01B;"));
    written.createNewChildElement ("Products")->addTextElement (juce::String::fromUTF8 (" text < & > \u263a\n"));

    const juce::String documents[] = {
        juce::String (SettingsFixtures::documentOf (settings)),
        SettingsFixtures::stateOf (processor).toString(),
        UpdateListFixtures::cachedList ("1.3.0", "https://example.com/cached?a=1&b=<2>", now),
        UpdateListFixtures::listWith ({ { "1.4.0", "https://example.com/new" } }),
        written.toString(),
        "<ns:Varnic xmlns:ns=\"urn:x\"><ParameterForSerialization group=\"2\"/></ns:Varnic>",
        juce::String::fromUTF8 ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<r a=\"&lt;&amp;&gt;&quot;&apos;\">\r\n  <e>line\r\nnext &#233;&#x263A; \u00e9</e>\n  "
                                "<e>a<!-- note -->b</e><e><![CDATA[ <kept> ]]></e><e><![CDATA[]]></e>  \n</r>"),
    };

    for (const auto& text : documents)
    {
        SCOPED_TRACE (text);
        const auto expected = juce::parseXML (text);
        const auto actual = UntrustedXml::parse (text);
        ASSERT_NE (expected, nullptr);
        ASSERT_NE (actual, nullptr);
        EXPECT_EQ (actual->toString(), expected->toString());
        EXPECT_TRUE (actual->isEquivalentTo (expected.get(), false));
    }
}

// The bounds and the refusals, at their edges, and the classes of markup that took
// JUCE's parser down: each returns, refused, or read with what it says.
TEST (HostileXml, RefusesWhatIsMalformedOrBeyondTheBounds)
{
    constexpr auto depth = UntrustedXml::maxDepth;
    constexpr auto attributes = UntrustedXml::maxAttributes;
    const auto withAttributes = [] (int n)
    {
        juce::String text = "<r";

        for (int i = 0; i < n; ++i)
            text << " a" << i << "=\"" << i << "\"";

        return text + "/>";
    };

    const struct { const char* name; juce::String text; const char* read; } cases[] = {
        { "nested to the bound", nested (depth), "<a>" },
        { "one level deeper", nested (depth + 1), nullptr },
        { "attributes up to the bound", withAttributes (attributes), "<r a0=\"0\"" },
        { "one attribute more", withAttributes (attributes + 1), nullptr },
        { "100,000 siblings", "<r>" + repeated ("<a/>", 100000) + "</r>", "<r>" },
        { "a document type without declarations", "<!DOCTYPE r><r/>", nullptr },
        { "an entity declared and used", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", nullptr },
        { "an entity never declared", "<r>&e;</r>", nullptr },
        { "a quote that opens no value", "<r><n '>" + repeated ("<n>", 60000), nullptr },
        { "an unquoted value", "<r><a b=x\">" + repeated ("<n>", 60000), nullptr },
        { "an entity name that swallows markup", "<r>&<?;" + repeated ("<n>", 60000) + "?></r>", nullptr },
        { "a processing instruction followed by text", "<Varnic><a/><?x?>y</Varnic>", "<Varnic><a/>y</Varnic>" },
        { "a character reference cut off by the end", "<Varnic>&#x", nullptr },
        { "text after the root", "<r/>junk", nullptr },
        { "no root", "", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto root = UntrustedXml::parse (c.text);
        ASSERT_EQ (root != nullptr, c.read != nullptr);

        if (root != nullptr)
            EXPECT_TRUE (root->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).startsWith (c.read));
    }
}

// Beyond XML, the state's reader takes only the references JUCE's writer makes of the
// characters XML forbids, where XML reads references. Every legal character, the escape
// character too, reads as it stands; what looks like a reference or other markup in a
// comment, CDATA section or processing instruction is none; anything else malformed is
// still refused. What is read is shown as JUCE's writer writes it.
TEST (HostileXml, TheStateReaderTakesOnlyTheForbiddenReferencesJuceWrites)
{
    const auto utf8 = [] (const char* text) { return juce::String::fromUTF8 (text); };

    const struct { const char* name; juce::String text; const char* read; } cases[] = {
        { "in an attribute value", "<r a=\"x&#27;y\"/>", "<r a=\"x&#27;y\"/>" },
        { "in single quotes", "<r a='&#27;'/>", "<r a=\"&#27;\"/>" },
        { "in text, in hexadecimal of either case and with leading zeros", "<r>&#x1b;&#x1B;&#00027;</r>", "<r>&#27;&#27;&#27;</r>" },
        { "at each edge of the forbidden ranges", "<r a=\"&#1;&#8;&#11;&#12;&#14;&#31;&#65534;&#65535;\"/>",
          "<r a=\"&#1;&#8;&#11;&#12;&#14;&#31;&#65534;&#65535;\"/>" },
        { "legal white space beside them, in text that is otherwise white space", "<r a=\"&#27;\">&#9;&#10;&#13; </r>", "<r a=\"&#27;\"/>" },
        { "legal references beside them", "<r a=\"&#9;&#10;&#13;&#233;&#x1F3B5;&amp;#27;&#27;\"/>",
          "<r a=\"&#9;&#10;&#13;&#233;&#127925;&amp;#27;&#27;\"/>" },
        { "the escape character as it stands and referenced", utf8 ("<r a=\"\uFDD0&#xFDD0;&#64976;\">\uFDD01B;&#27;</r>"),
          "<r a=\"&#64976;&#64976;&#64976;\">&#64976;1B;&#27;</r>" },
        { "a private-use character and the noncharacters about the escape", utf8 ("<r>\uE000\uFDCF\uFDD1\uFDEF</r>"),
          "<r>&#57344;&#64975;&#64977;&#65007;</r>" },
        { "a comment", "<r><!-- &#27; <![CDATA[ -->&#27;<![CDATA[]]></r>", "<r>&#27;</r>" },
        { "a processing instruction", "<r><?p &#27; <![CDATA[ ?>&#27;<![CDATA[]]></r>", "<r>&#27;</r>" },
        { "a CDATA section", utf8 ("<r><![CDATA[&#27; \uFDD0 <!--]]>&#27;<!-- --></r>"), "<r>&amp;#27; &#64976; &lt;!--&#27;</r>" },
        { "the null character", "<r a=\"&#0;\"/>", nullptr },
        { "a surrogate", "<r a=\"&#xD800;\"/>", nullptr },
        { "a number beyond Unicode", "<r a=\"&#99999999999999999999;\"/>", nullptr },
        { "an upper-case X", "<r a=\"&#X1B;\"/>", nullptr },
        { "no semicolon", "<r a=\"&#27x\"/>", nullptr },
        { "no digits", "<r a=\"&#;&#x;\"/>", nullptr },
        { "hexadecimal digits without the x", "<r a=\"&#1B;\"/>", nullptr },
        { "an entity whose name ends in digits", "<r a=\"&#27;&a27;\"/>", nullptr },
        { "a control character as it stands", "<r a=\"\x1b\"/>", nullptr },
        { "U+FFFE as it stands", utf8 ("<r a=\"\uFFFE\"/>"), nullptr },
        { "between attributes", "<r &#27; a=\"1\"/>", nullptr },
        { "in a name", "<r&#27;/>", nullptr },
        { "the escape character in a name", utf8 ("<r\uFDD0/>"), nullptr },
        { "in the declaration", "<?xml version=\"1.0\" encoding=\"&#27;\"?><r/>", nullptr },
        { "before the root", "&#27;<r/>", nullptr },
        { "after the root", "<r/>&#27;", nullptr },
        { "in a document cut off", "<r a=\"&#27;\">", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto root = UntrustedXml::parse (c.text, UntrustedXml::References::juceWriter);
        ASSERT_EQ (root != nullptr, c.read != nullptr);

        if (root != nullptr)
            EXPECT_EQ (root->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()), c.read);
    }
}

// JUCE's writer makes a control character a reference XML forbids; only the state is
// read with them. A list never holds one: the downloaded list passed expat, so it held
// no such character, and the cache is written from what was read of it.
TEST (HostileXml, OnlyTheStateReadsAReferenceXmlForbids)
{
    const auto escape = juce::String::charToString (0x1b);
    const auto paths = readPaths();
    const juce::String documents[] = {
        "<Varnic note=\"&#27;\"><ParameterForSerialization isPre=\"0\" group=\"3\"/></Varnic>",
        UpdateListFixtures::cachedList ("1.3.0", "https://example.com/cached" + escape, now - 3600000),
        UpdateListFixtures::listWith ({ { "1.4.0", "https://example.com/new" } }, "note=" + escape),
    };

    for (size_t i = 0; i < paths.size(); ++i)
    {
        SCOPED_TRACE (paths[i].name);
        ASSERT_TRUE (documents[i].contains ("&#27;"));
        EXPECT_EQ (paths[i].read (documents[i]), i == 0);
    }
}

// Random documents: elements, text and what XML and JUCE's parser treat specially,
// mixed in at a rate that differs from document to document, so that some are
// well-formed, some nest past the bound and most are broken somewhere. Each returns
// (under AddressSanitizer: without reading outside the text), and what is read is no
// deeper than the bound.
TEST (HostileXml, RandomMarkupReturnsAndNeverNestsTooDeep)
{
    const char* const specials[] = { "<", ">", "/", "\"", "'", "=", "&", ";", "?", "!", "--", "[CDATA[", "]]>", "<!--", "-->",
                                     "<?", "?>", "<![CDATA[", "<b x='1'/>", "b:c", "&amp;", "&#x", "&#65;", "<!DOCTYPE", "\xc3\xa9", "\xff" };
    juce::Random random (20261213);
    int read = 0, refused = 0;

    for (int i = 0; i < 4000; ++i)
    {
        juce::MemoryOutputStream bytes;
        const auto noise = random.nextInt (3) == 0 ? 0 : 1 + random.nextInt (30);   // per cent of the tokens
        int open = 0;

        bytes << "<r>";

        for (int n = random.nextInt (300); --n >= 0;)
        {
            const auto pick = random.nextInt (100);

            if (pick < noise)                 bytes << specials[random.nextInt ((int) std::size (specials))];
            else if (pick < 45)               { bytes << "<a>"; ++open; }
            else if (pick < 80 && open > 0)   { bytes << "</a>"; --open; }
            else                              bytes << "text ";
        }

        for (; open > 0; --open)
            bytes << "</a>";

        bytes << "</r>";

        const auto root = UntrustedXml::parse (juce::String::createStringFromData (bytes.getData(), (int) bytes.getDataSize()));

        if (root == nullptr)
        {
            ++refused;
            continue;
        }

        ++read;
        std::vector<std::pair<const juce::XmlElement*, int>> toVisit { { root.get(), 1 } };

        while (! toVisit.empty())
        {
            const auto [element, level] = toVisit.back();
            toVisit.pop_back();
            ASSERT_LE (level, UntrustedXml::maxDepth) << bytes.toString();

            for (const auto* child : element->getChildIterator())
                toVisit.push_back ({ child, level + 1 });
        }
    }

    // Both outcomes are common enough to mean something.
    EXPECT_GT (read, 400);
    EXPECT_GT (refused, 400);
}
