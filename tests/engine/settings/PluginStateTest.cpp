/*
 * Checks how VarnicAudioProcessor writes its XML state and reads it back through
 * setStateInformation. The tests cover the exact bytes a pre instance writes, which fields a post
 * or a pre document changes, and how foreign, broken, oversized, document-typed or out-of-range
 * input is handled. Most tests give both the instance and a reference instance the values from
 * changeEverySavedField, load a document into the instance, and then compare it with the
 * reference. Any field the load should have left alone then shows up as a mismatch. Further tests
 * cover file-name characters that XML cannot carry directly, gain bounds, random mutation, and a
 * load that arrives while the instance is prepared to play.
 */
#include "engine/LevelMatcher.h"
#include "engine/VarnicAudioProcessor.h"
#include "support/DocumentTypeFixtures.h"
#include "support/ProcessorPair.h"
#include "support/SettingsFixtures.h"

#include <gtest/gtest.h>

namespace
{
    void load (VarnicAudioProcessor& p, const juce::String& text)
    {
        // The text is converted to UTF-8 and its size is passed in bytes, not characters. This
        // difference matters to the size-bound test, whose two-byte characters make the byte count
        // larger than the length.
        const auto utf8 = text.toStdString();
        p.setStateInformation (utf8.data(), (int) utf8.size());
    }

    juce::String textOf (const juce::MemoryBlock& block)
    {
        // The text is decoded using the block's exact size, so the data needs no terminating zero.
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()), (int) block.getSize());
    }
}

// A fresh instance is a pre. Setting withAnalyzers proves that the pre writer leaves out post-only
// fields even when they differ from their defaults.
TEST (PluginState, PreInstanceWritesOnlyRoleAndGroupInExactBytes)
{
    VarnicAudioProcessor p;
    p.settings.group = 6;
    p.settings.withAnalyzers = true;   // a post-only field a pre instance must not write

    const auto block = SettingsFixtures::stateOf (p);
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                 "<Varnic>\r\n"
                                 "  <ParameterForSerialization isPre=\"1\" group=\"6\"/>\r\n"
                                 "</Varnic>\r\n";

    // The comparison is byte for byte, so the declaration, the CRLF line ends and the two-space
    // indentation are all part of the expected format.
    EXPECT_EQ (std::string (static_cast<const char*> (block.getData()), block.getSize()), expected);
}

TEST (PluginState, PostRoundTripKeepsEveryChangedField)
{
    VarnicAudioProcessor original;
    // phaseInvert and translucent are changed only after the fixture runs. They are not saved, so
    // the restored instance must show its own construction values for them.
    SettingsFixtures::changeEverySavedField (original.settings);
    original.settings.phaseInvert = true;
    original.settings.speAnaOscilloParameter.translucent = false;

    VarnicAudioProcessor restored;
    const auto block = SettingsFixtures::stateOf (original);
    restored.setStateInformation (block.getData(), (int) block.getSize());

    SettingsFixtures::expectSameSavedFields (original.settings, restored.settings);
    // Loading a post document also sets measuredLatency and smoothedLatency to the saved value,
    // and both read 1234 here.
    EXPECT_EQ (restored.measuredLatency.get(), 1234);
    EXPECT_EQ (restored.smoothedLatency.get(), 1234);

    // Unsaved fields keep their construction values.
    EXPECT_FALSE (restored.settings.phaseInvert.get());
    EXPECT_TRUE (restored.settings.speAnaOscilloParameter.translucent.get());
    // Hammerstein's chirpRepeatCount is not saved, so it stays at the construction preset of 1.
    EXPECT_EQ (restored.settings.hammersteinParameter.sharedParameters.generatorParameters[0].chirpRepeatCount, 1);

    // The post document starts with the attributes in their documented order.
    EXPECT_TRUE (textOf (block).contains ("<ParameterForSerialization isPre=\"0\" group=\"5\" withAnalyzers=\"1\""));
}

TEST (PluginState, PreDocumentChangesOnlyRoleAndGroup)
{
    VarnicAudioProcessor post;
    SettingsFixtures::changeEverySavedField (post.settings);
    VarnicAudioProcessor reference;
    SettingsFixtures::changeEverySavedField (reference.settings);

    // The document also carries withAnalyzers and usedLatency. A pre document must ignore both and
    // take only isPre and group.
    load (post, "<Varnic><ParameterForSerialization isPre=\"1\" group=\"2\" withAnalyzers=\"0\" usedLatency=\"9\"/></Varnic>");

    EXPECT_TRUE (post.settings.isPre.get());
    EXPECT_EQ (post.settings.group.get(), 2);
    reference.settings.isPre = true;
    reference.settings.group = 2;
    // The reference gets the same two changes by hand. Every other saved field must then still
    // equal the values from the fixture.
    SettingsFixtures::expectSameSavedFields (reference.settings, post.settings);
}

// There are two kinds of fallback here. An element that is present but has no attribute takes the
// load default. A missing element leaves its record as it was.
TEST (PluginState, MissingAttributesTakeLoadDefaultsAndMissingElementsKeepRecords)
{
    VarnicAudioProcessor p;
    SettingsFixtures::changeEverySavedField (p.settings);
    VarnicAudioProcessor reference;
    SettingsFixtures::changeEverySavedField (reference.settings);

    // Three mode records, two analysis-mode sets, one generator port, almost no attributes.
    load (p, "<Varnic><ParameterForSerialization isPre=\"0\">"
             "<SpeAnaOscilloParameter><ModeDependentParameter/><ModeDependentParameter/><ModeDependentParameter/></SpeAnaOscilloParameter>"
             "<ParameterForSpecicAnalysisMode><ParameterSharedBetweenBeforeAndAfter><SignalGeneratorParameter/></ParameterSharedBetweenBeforeAndAfter></ParameterForSpecicAnalysisMode>"
             "<ParameterForSpecicAnalysisMode/>"
             "</ParameterForSerialization></Varnic>");

    // A missing attribute on the root record resets that field to its load default, not to the
    // fixture's value.
    const auto& s = p.settings;
    EXPECT_FALSE (s.isPre.get());
    EXPECT_EQ (s.group.get(), 0);
    EXPECT_FALSE (s.withAnalyzers.get());
    EXPECT_EQ (s.bypassGain.get(), 1.0f);
    EXPECT_EQ (s.outMixMode.get(), 1);
    EXPECT_EQ (s.usedLatency.get(), 0);
    EXPECT_TRUE (s.gainMatchTargetIsPost.get());
    EXPECT_EQ (s.scalePercent.get(), 100);
    EXPECT_EQ (s.speAnaOscilloParameter.chmode.get(), 1);
    EXPECT_EQ (s.speAnaOscilloParameter.fftOrder.get(), 10);

    // Load defaults differ from construction defaults: gains, axes and spans become 0.
    const auto& m0 = s.speAnaOscilloParameter.modes[0];
    EXPECT_EQ (m0.scopeYexg1.get(), 0.0f);
    EXPECT_EQ (m0.yaxisA.get(), 0);
    EXPECT_EQ (m0.scopeShowRangeSec.get(), 0.0);
    EXPECT_FALSE (m0.showA.get());
    EXPECT_TRUE (m0.spaHighlightEdge.get());
    EXPECT_EQ (m0.spaAvgDeclRate.get(), -30.0f);

    // Modes 3 and 4 had no element and keep their values.
    for (int m : { 3, 4 })
        EXPECT_EQ (s.speAnaOscilloParameter.modes[m].scopeYexg1.get(), reference.settings.speAnaOscilloParameter.modes[m].scopeYexg1.get());

    // Set 0: port 1 loaded with defaults, port 2 untouched; set 1: element without child keeps its record.
    const auto& port1 = s.modeParameterSets[0].sharedParameters.generatorParameters[0];
    EXPECT_EQ (port1.sgType, 1);
    EXPECT_EQ (port1.frequency, 1000.0);
    EXPECT_EQ (port1.repeatIntervalSec, 6.0);
    EXPECT_EQ (port1.filename[0], 0);
    EXPECT_FALSE (s.modeParameterSets[0].sharedParameters.inputSwitchToSG);
    EXPECT_EQ (s.modeParameterSets[0].sharedParameters.generatorParameters[1].getFilename(),
               reference.settings.modeParameterSets[0].sharedParameters.generatorParameters[1].getFilename());
    // The second ParameterForSpecicAnalysisMode element has no
    // ParameterSharedBetweenBeforeAndAfter child, so set 1 keeps its record.
    EXPECT_EQ (s.modeParameterSets[1].sharedParameters.generatorParameters[0].frequency,
               reference.settings.modeParameterSets[1].sharedParameters.generatorParameters[0].frequency);
    // No fourth element reaches the Hammerstein record, so it keeps the fixture's 7 instead of the
    // construction value of 4.
    EXPECT_EQ (s.hammersteinParameter.maxHarmonics.get(), 7);
}

TEST (PluginState, ForeignOrBrokenDocumentsChangeNothing)
{
    // The documents are: empty text, text that is not XML, a root with another name, a differently
    // cased name, a name with a suffix, the wrong child element, and a document cut off inside a
    // tag.
    const char* documents[] = {
        "",
        "not xml at all",
        "<Other><ParameterForSerialization isPre=\"0\" group=\"3\"/></Other>",
        "<varnic><ParameterForSerialization isPre=\"0\" group=\"3\"/></varnic>",
        "<VarnicX><ParameterForSerialization isPre=\"0\" group=\"3\"/></VarnicX>",
        "<Varnic><Something isPre=\"0\" group=\"3\"/></Varnic>",
        "<Varnic><ParameterForSerialization isPre=\"0\" group=\"3\"",
    };

    for (auto* document : documents)
    {
        SCOPED_TRACE (document);
        VarnicAudioProcessor p, reference;
        SettingsFixtures::changeEverySavedField (p.settings);
        SettingsFixtures::changeEverySavedField (reference.settings);
        load (p, document);
        SettingsFixtures::expectSameSavedFields (reference.settings, p.settings);
    }

    VarnicAudioProcessor p;
    const unsigned char garbage[] = { 0xff, 0xfe, 0x00, 0x3c, 0x80, 0x81 };
    // Bytes that do not decode as UTF-8, followed by a null pointer with size 0, must leave a
    // fresh instance a pre.
    p.setStateInformation (garbage, sizeof (garbage));
    p.setStateInformation (nullptr, 0);
    EXPECT_TRUE (p.settings.isPre.get());
}

// The program never writes a document type; JUCE's parser expands a self-referring
// entity until the stack runs out. Each document would load if it did not carry one.
TEST (PluginState, DocumentsCarryingADocumentTypeChangeNothing)
{
    // This control load must succeed, so that a variant which changes nothing can be blamed only
    // on its document type.
    const juce::String good = "<Varnic><ParameterForSerialization isPre=\"0\" group=\"3\"/></Varnic>";

    {
        VarnicAudioProcessor p;
        load (p, good);
        ASSERT_EQ (p.settings.group.get(), 3);
    }

    const DocumentTypeFixtures fixtures;

    // Each variant from DocumentTypeFixtures adds a document type to the same good document.
    for (const auto& document : fixtures.variantsOf (good))
    {
        SCOPED_TRACE (document.name);
        VarnicAudioProcessor p, reference;
        SettingsFixtures::changeEverySavedField (p.settings);
        SettingsFixtures::changeEverySavedField (reference.settings);
        load (p, document.text);
        SettingsFixtures::expectSameSavedFields (reference.settings, p.settings);
    }
}

// The largest state taken loads; one byte more is ignored before it is read, and so is
// a state of two-byte characters with fewer characters than the bound has bytes. The
// program's own full state is far below the bound.
TEST (PluginState, AStateBeyondTheSizeBoundChangesNothing)
{
    const juce::String good = "<Varnic><ParameterForSerialization isPre=\"0\" group=\"3\"/></Varnic>";

    // The text is padded with ASCII spaces to exactly the byte count under test. At maxStateBytes
    // it loads and sets group to 3. One byte more leaves the fresh instance's group at 0.
    for (const auto size : { VarnicAudioProcessor::maxStateBytes, VarnicAudioProcessor::maxStateBytes + 1 })
    {
        SCOPED_TRACE (size);
        const auto padded = good + juce::String::repeatedString (" ", size - good.length());
        VarnicAudioProcessor p;
        p.setStateInformation (padded.toRawUTF8(), size);
        EXPECT_EQ (p.settings.group.get(), size > VarnicAudioProcessor::maxStateBytes ? 0 : 3);
    }

    {
        // 150000 copies of a two-byte character give 150000 characters but 300000 bytes. The
        // asserts confirm that the length is under the bound while the UTF-8 size is over it, so
        // the bound must be applied to bytes.
        const auto wide = good.replace ("</Varnic>", "<p>" + juce::String::repeatedString (juce::String::fromUTF8 ("é"), 150000) + "</p></Varnic>");
        ASSERT_LT (wide.length(), VarnicAudioProcessor::maxStateBytes);
        ASSERT_GT (wide.getNumBytesAsUTF8(), (size_t) VarnicAudioProcessor::maxStateBytes);
        VarnicAudioProcessor p;
        load (p, wide);
        EXPECT_EQ (p.settings.group.get(), 0);
    }

    SandwichParameterForSerialization settings;
    SettingsFixtures::changeEverySavedField (settings);
    // Even with every saved field changed, the written document must be smaller than a tenth of
    // the bound.
    EXPECT_LT (SettingsFixtures::documentOf (settings).size() * 10, (size_t) VarnicAudioProcessor::maxStateBytes);
}

// JUCE's writer puts a control character, U+FFFE or U+FFFF as a character reference that
// XML forbids. Whatever a file name holds, the state the program writes loads in another
// instance with every setting, and the name as it was.
TEST (PluginState, RoundTripInANewInstanceKeepsAnyFileName)
{
    const auto character = [] (juce::juce_wchar c) { return juce::String::charToString (c); };
    // U+FDD0 is the character the cases call the escape character.
    const auto escapeCharacter = character (0xfdd0);

    // The list includes C0 controls, U+FFFE and U+FFFF, the three whitespace controls, characters
    // outside ASCII and outside the basic plane, private use, and text built to look like an
    // escape or a character reference. Each of these must come back unchanged.
    const struct { const char* name; juce::String fileName; } cases[] = {
        { "U+0001", character (0x01) },
        { "U+0008", character (0x08) },
        { "U+000B", character (0x0b) },
        { "U+000C", character (0x0c) },
        { "U+000E", character (0x0e) },
        { "U+001B", character (0x1b) },
        { "U+001F", character (0x1f) },
        { "U+FFFE", character (0xfffe) },
        { "U+FFFF", character (0xffff) },
        { "tab", "\t" },
        { "line feed", "\n" },
        { "carriage return", "\r" },
        { "non-ASCII", character (0xe9) },
        { "beyond the basic plane", character (0x1f3b5) },
        { "private use", character (0xe000) },
        { "the escape character", escapeCharacter },
        { "the escape character before what an escape holds", escapeCharacter + "1B;" + escapeCharacter + escapeCharacter },
        { "what a reference looks like", "&#27;&#xFDD0;" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The name is placed between ordinary text and a digit, so that a reader which swallowed
        // characters next to an escape would change it.
        const auto fileName = "/tmp/take " + c.fileName + "1.wav";
        VarnicAudioProcessor original;
        SettingsFixtures::changeEverySavedField (original.settings);
        auto& port = original.settings.modeParameterSets[0].sharedParameters.generatorParameters[0];
        port.setFilename (fileName);
        // This assert checks that setFilename keeps the whole name, so any later mismatch comes
        // from the write or the read.
        ASSERT_EQ (port.getFilename(), fileName);
        // Every name is also read beside one that puts the reader's escapes to work.
        original.settings.modeParameterSets[0].sharedParameters.generatorParameters[1].setFilename ("/tmp/" + character (0x1b) + ".wav");

        const auto block = SettingsFixtures::stateOf (original);
        VarnicAudioProcessor restored;
        restored.setStateInformation (block.getData(), (int) block.getSize());

        SettingsFixtures::expectSameSavedFields (original.settings, restored.settings);
        // The name is compared directly because expectSameSavedFields alone might not show which
        // character was lost.
        EXPECT_EQ (restored.settings.modeParameterSets[0].sharedParameters.generatorParameters[0].getFilename(), fileName);
    }
}

// A project saved by an earlier version, in the bytes JUCE's writer wrote, with an escape
// character in the generator's file name: all of it loads.
TEST (PluginState, AStoredStateWithAReferenceXmlForbidsLoads)
{
    const std::string stored = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                               "<Varnic>\r\n"
                               "  <ParameterForSerialization isPre=\"0\" group=\"6\" outMixMode=\"3\">\r\n"
                               "    <ParameterForSpecicAnalysisMode>\r\n"
                               "      <ParameterSharedBetweenBeforeAndAfter inputSwitchToSG=\"1\">\r\n"
                               "        <SignalGeneratorParameter sgType=\"30\" filename=\"take &#27;1.wav\"/>\r\n"
                               "      </ParameterSharedBetweenBeforeAndAfter>\r\n"
                               "    </ParameterForSpecicAnalysisMode>\r\n"
                               "  </ParameterForSerialization>\r\n"
                               "</Varnic>\r\n";
    // Parsing the text and writing it again must give the same bytes, which shows the text is
    // exactly the form JUCE's writer produces, including the &#27; reference.
    ASSERT_EQ (juce::parseXML (stored)->toString().toStdString(), stored);

    VarnicAudioProcessor p;
    p.setStateInformation (stored.data(), (int) stored.size());

    const auto& shared = p.settings.modeParameterSets[0].sharedParameters;
    EXPECT_FALSE (p.settings.isPre.get());
    EXPECT_EQ (p.settings.group.get(), 6);
    EXPECT_EQ (p.settings.outMixMode.get(), 3);
    EXPECT_TRUE (shared.inputSwitchToSG);
    EXPECT_EQ (shared.generatorParameters[0].sgType, 30);
    // The &#27; reference is read as the character U+001B in the file name.
    EXPECT_EQ (shared.generatorParameters[0].getFilename(), "take " + juce::String::charToString (0x1b) + "1.wav");
}

// The state reaches the parser decoded already: the encoding its declaration names is not
// applied a second time, whether the parser knows it or not.
TEST (PluginState, ADeclaredEncodingIsNotAppliedToTheDecodedText)
{
    for (const auto* encoding : { "windows-1252", "ISO-8859-1" })
    {
        SCOPED_TRACE (encoding);
        VarnicAudioProcessor p;
        // The declaration names a single-byte encoding, but the é is given as UTF-8. If it were
        // decoded a second time it would become two characters.
        load (p, "<?xml version=\"1.0\" encoding=\"" + juce::String (encoding) + "\"?>"
                 "<Varnic><ParameterForSerialization isPre=\"0\" group=\"3\">"
                 "<ParameterForSpecicAnalysisMode><ParameterSharedBetweenBeforeAndAfter>"
                 "<SignalGeneratorParameter filename=\"" + juce::String::fromUTF8 ("é.wav") + "\"/>"
                 "</ParameterSharedBetweenBeforeAndAfter></ParameterForSpecicAnalysisMode>"
                 "</ParameterForSerialization></Varnic>");

        EXPECT_EQ (p.settings.group.get(), 3);
        EXPECT_EQ (p.settings.modeParameterSets[0].sharedParameters.generatorParameters[0].getFilename(), juce::String::fromUTF8 ("é.wav"));
    }
}

TEST (PluginState, NamespacedRootIsAccepted)
{
    VarnicAudioProcessor p;
    // The root is matched by its name without the prefix, so a prefix and a namespace declaration
    // do not stop the load.
    load (p, "<kolm:Varnic xmlns:kolm=\"urn:x\"><ParameterForSerialization isPre=\"0\" group=\"4\"/></kolm:Varnic>");
    EXPECT_FALSE (p.settings.isPre.get());
    EXPECT_EQ (p.settings.group.get(), 4);
}

TEST (PluginState, OutOfRangeValuesAreClampedOrRefused)
{
    struct Case { const char* attributes; std::function<void (const SandwichParameterForSerialization&)> check; };

    // group is clamped to 0..7, and a number too large for an int is still read as 7. analysisMode
    // is clamped to 0..4. scalePercent becomes one of its steps: 130 goes to 125, 140 to 150, 5000
    // to 200, and 0 to 100. Both latencies are clamped to 0..maxUsedLatency. A gain that is not
    // finite keeps the fixture's value.
    const Case cases[] = {
        { "group=\"8\"",                 [] (auto& s) { EXPECT_EQ (s.group.get(), 7); } },
        { "group=\"-1\"",                [] (auto& s) { EXPECT_EQ (s.group.get(), 0); } },
        { "group=\"99999999999999999999\"", [] (auto& s) { EXPECT_EQ (s.group.get(), 7); } },
        { "group=\"-2147483648\"",       [] (auto& s) { EXPECT_EQ (s.group.get(), 0); } },
        { "analysisMode=\"5\"",          [] (auto& s) { EXPECT_EQ (s.analysisMode.get(), 4); } },
        { "analysisMode=\"-3\"",         [] (auto& s) { EXPECT_EQ (s.analysisMode.get(), 0); } },
        { "scalePercent=\"130\"",        [] (auto& s) { EXPECT_EQ (s.scalePercent.get(), 125); } },
        { "scalePercent=\"140\"",        [] (auto& s) { EXPECT_EQ (s.scalePercent.get(), 150); } },
        { "scalePercent=\"5000\"",       [] (auto& s) { EXPECT_EQ (s.scalePercent.get(), 200); } },
        { "scalePercent=\"0\"",          [] (auto& s) { EXPECT_EQ (s.scalePercent.get(), 100); } },
        { "usedLatency=\"-5\"",          [] (auto& s) { EXPECT_EQ (s.usedLatency.get(), 0); } },
        { "usedLatency=\"2000000000\"",  [] (auto& s) { EXPECT_EQ (s.usedLatency.get(), SandwichParameterForSerialization::maxUsedLatency); } },
        // Up to the longest latency, as a measurement at a high rate may store; more than the rough offset box takes.
        { "usedRoughLatencyOffset=\"59982\"", [] (auto& s) { EXPECT_EQ (s.usedRoughLatencyOffset.get(), 59982); } },
        { "usedRoughLatencyOffset=\"2000000000\"", [] (auto& s) { EXPECT_EQ (s.usedRoughLatencyOffset.get(), SandwichParameterForSerialization::maxUsedLatency); } },
        { "usedRoughLatencyOffset=\"-5\"", [] (auto& s) { EXPECT_EQ (s.usedRoughLatencyOffset.get(), 0); } },
        { "bypassGain=\"nan\" passGain=\"1e999\"", [] (auto& s) { EXPECT_EQ (s.bypassGain.get(), 0.25f); EXPECT_EQ (s.passGain.get(), 3.0f); } },
        { "passGain=\"1e300\"",          [] (auto& s) { EXPECT_EQ (s.passGain.get(), 3.0f); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        VarnicAudioProcessor p;
        SettingsFixtures::changeEverySavedField (p.settings);
        load (p, juce::String ("<Varnic><ParameterForSerialization isPre=\"0\" ") + c.attributes + "/></Varnic>");
        c.check (p.settings);
        // Apart from the specific check, expectValid confirms that every field is within its
        // range.
        SettingsFixtures::expectValid (p.settings);
    }
}

// A gain in a document from elsewhere stays within what the knobs and level matching
// give, 0 to +10 dB: never a blast at full scale, never an inverted signal. A number
// that is not finite keeps the gain the instance had.
TEST (PluginState, GainsAreReadWithinTheKnobsRange)
{
    struct Case { const char* text; float expected; };
    constexpr float kept = 0.7f;

    // Values above the range go to LevelMatcher::maxGain, and 3.1622777 is still inside it. Any
    // negative value goes to 0. nan, inf and 1e999, which overflows, keep the 0.7 the instance
    // held.
    const Case cases[] = {
        { "1e30", LevelMatcher::maxGain }, { "3.17", LevelMatcher::maxGain }, { "3.1622777", 3.1622777f },
        { "-1", 0.0f }, { "-1e30", 0.0f }, { "-0.0001", 0.0f },
        { "nan", kept }, { "inf", kept }, { "-inf", kept }, { "1e999", kept },
        { "0", 0.0f }, { "0.1", 0.1f }, { "0.5", 0.5f }, { "1", 1.0f }, { "2.5", 2.5f },
    };

    using Gain = RelaxedAtomic<float> SandwichParameterForSerialization::*;
    // The member-pointer table runs every case once for each gain. The other gain is set to 0.5 in
    // the same document, so a read that disturbed it would show.
    const std::tuple<const char*, Gain, const char*, Gain> gains[] = {
        { "bypassGain", &SandwichParameterForSerialization::bypassGain, "passGain", &SandwichParameterForSerialization::passGain },
        { "passGain", &SandwichParameterForSerialization::passGain, "bypassGain", &SandwichParameterForSerialization::bypassGain },
    };

    for (auto& [name, gain, otherName, other] : gains)
    {
        for (auto& c : cases)
        {
            SCOPED_TRACE (juce::String (name) + "=" + c.text);
            VarnicAudioProcessor p;
            // The gain under test starts at 0.7, so a value that keeps the old gain can be told
            // apart from one that is reset.
            p.settings.*gain = kept;
            load (p, juce::String ("<Varnic><ParameterForSerialization isPre=\"0\" ") + name + "=\"" + c.text + "\" "
                     + otherName + "=\"0.5\"/></Varnic>");

            EXPECT_EQ ((p.settings.*gain).get(), c.expected);
            EXPECT_EQ ((p.settings.*other).get(), 0.5f);
        }
    }
}

// Every gain the knobs or level matching can give reads back from a written state as it was.
TEST (PluginState, GainsWithinTheRangeSurviveARoundTrip)
{
    // The list runs from 0 through a tiny value to both ends of the level matcher's range. The
    // comparison is exact, so the written text must keep every bit of the float.
    const float gains[] = { 0.0f, 1.0e-6f, LevelMatcher::minGain, 0.123456789f, 1.0f, 2.9999998f, LevelMatcher::maxGain };

    for (const auto gain : gains)
    {
        SCOPED_TRACE (gain);
        VarnicAudioProcessor original, restored;
        original.settings.isPre = false;
        original.settings.bypassGain = gain;
        // passGain is set to a different value from bypassGain, so the test would catch the two
        // values being swapped.
        original.settings.passGain = LevelMatcher::maxGain - gain;

        const auto block = SettingsFixtures::stateOf (original);
        restored.setStateInformation (block.getData(), (int) block.getSize());

        EXPECT_EQ (restored.settings.bypassGain.get(), gain);
        EXPECT_EQ (restored.settings.passGain.get(), LevelMatcher::maxGain - gain);
    }
}

TEST (PluginState, NestedRecordsAreClampedAndLongFileNamesCutAtCharacterBoundaries)
{
    // 1021 ASCII bytes, then two-byte characters: the cut must not split one.
    const auto longName = juce::String::repeatedString ("a", 1021) + juce::String::fromUTF8 ("ééé");
    // 1400 three-byte characters make 4200 bytes. Since 1023 % 3 is 0, 341 whole characters, or
    // 1023 bytes, are kept.
    const auto hugeName = juce::String::repeatedString (juce::String::fromUTF8 ("€"), 1400);

    VarnicAudioProcessor p;
    // The two empty sets keep sets 1 and 2 as they are. The fourth ParameterForSpecicAnalysisMode
    // element reaches the Hammerstein record, where maxHarmonics 0 is raised to 1.
    load (p, "<Varnic><ParameterForSerialization isPre=\"0\">"
             "<SpeAnaOscilloParameter fftOrder=\"40\"/>"
             "<ParameterForSpecicAnalysisMode><ParameterSharedBetweenBeforeAndAfter>"
             "<SignalGeneratorParameter frequency=\"inf\" filename=\"" + longName + "\"/>"
             "<SignalGeneratorParameter filename=\"" + hugeName + "\"/>"
             "</ParameterSharedBetweenBeforeAndAfter></ParameterForSpecicAnalysisMode>"
             "<ParameterForSpecicAnalysisMode/><ParameterForSpecicAnalysisMode/>"
             "<ParameterForSpecicAnalysisMode maxHarmonics=\"0\"/>"
             "</ParameterForSerialization></Varnic>");

    const auto& ports = p.settings.modeParameterSets[0].sharedParameters.generatorParameters;
    // An fftOrder of 40 is clamped to the upper limit of 15.
    EXPECT_EQ (p.settings.speAnaOscilloParameter.fftOrder.get(), 15);
    EXPECT_EQ (p.settings.hammersteinParameter.maxHarmonics.get(), 1);
    EXPECT_EQ (ports[0].frequency, 1000.0);   // a non-finite number keeps the field's value
    EXPECT_EQ (ports[0].getFilename(), juce::String::repeatedString ("a", 1021) + juce::String::fromUTF8 ("é"));
    EXPECT_EQ (strlen (ports[1].filename), 1023u - 1023u % 3u);
    EXPECT_EQ (ports[1].getFilename(), juce::String::repeatedString (juce::String::fromUTF8 ("€"), 341));
    SettingsFixtures::expectValid (p.settings);
}

TEST (PluginState, MutatedDocumentsNeverCrashAndLeaveValidSettings)
{
    VarnicAudioProcessor source;
    SettingsFixtures::changeEverySavedField (source.settings);
    const auto original = textOf (SettingsFixtures::stateOf (source)).toStdString();
    // The edit alphabet holds markup characters, digits, parts of numbers, the letters of nan and
    // inf, a UTF-8 é and a byte that is never valid in UTF-8.
    const std::string alphabet = "<>/=\"' 0123456789-.eE+naifxyz\xc3\xa9\xff";

    juce::Random random (20261212);
    // A single target is reused in every round, so each mutated load starts from whatever the
    // previous load left behind.
    VarnicAudioProcessor target;

    for (int round = 0; round < 3000; ++round)
    {
        auto text = original;
        // Each round makes 1 to 8 edits, stopping early if the text becomes empty.
        const auto edits = 1 + random.nextInt (8);

        for (int e = 0; e < edits && ! text.empty(); ++e)
        {
            const auto at = (size_t) random.nextInt ((int) text.size());

            // The four edits are: replace one byte, erase up to 39 bytes, insert a run of up to 29
            // copies of one character, or truncate at the chosen position.
            switch (random.nextInt (4))
            {
                case 0:  text[at] = alphabet[(size_t) random.nextInt ((int) alphabet.size())]; break;
                case 1:  text.erase (at, (size_t) random.nextInt (40)); break;
                case 2:  text.insert (at, std::string ((size_t) random.nextInt (30), alphabet[(size_t) random.nextInt ((int) alphabet.size())])); break;
                default: text.resize (at); break;
            }
        }

        target.setStateInformation (text.data(), (int) text.size());
        SettingsFixtures::expectValid (target.settings);

        // HasFailure also sees failures from expectValid. The loop stops at the first bad round
        // and prints the document that caused it.
        if (HasFailure())
        {
            ADD_FAILURE() << "document: " << text;
            break;
        }
    }
}

// Between prepareToPlay and releaseResources a pre instance's audio thread may be playing
// its generator record, so a post document loaded then puts that record in place once the
// audio thread is out of the pre path, at once when no block is under way. It is in place
// when the load returns, and a late block or the stop of processing changes nothing.
TEST (PluginState, ARecordLoadedIntoAPreThatMayPlayIsInPlaceWhenTheLoadReturns)
{
    SandwichParameterForSerialization saved;
    saved.isPre = false;
    saved.usedLatency = 321;
    saved.modeParameterSets[0].sharedParameters.generatorParameters[0].frequency = 440.0;
    saved.modeParameterSets[0].sharedParameters.generatorParameters[1].setFilename ("kept.wav");
    saved.modeParameterSets[1].sharedParameters.generatorParameters[0].frequency = 550.0;
    const auto document = SettingsFixtures::documentOf (saved);

    // A host that bypasses the instance calls the bypassed block instead.
    enum class Next { block, bypassedBlock, stop };

    // After the load, the test sends a plain block, a bypassed block, or the end of processing.
    // The loaded record must survive each of these.
    for (const auto next : { Next::block, Next::bypassedBlock, Next::stop })
    {
        SCOPED_TRACE ((int) next);
        VarnicAudioProcessor p;
        // Setting the layout prepares the fresh instance, which is a pre, so the load arrives
        // while it may be playing.
        ProcessorPair::setLayout (p, 2, 48000.0, 256);
        load (p, document);

        // The reference is taken through getModeParameters(0) and checked again after the call
        // below, so the test reads the same record both times.
        const auto& setZero = p.settings.getModeParameters (0).sharedParameters;
        EXPECT_FALSE (p.settings.isPre.get());
        EXPECT_EQ (p.settings.usedLatency.get(), 321);
        EXPECT_EQ (p.settings.modeParameterSets[1].sharedParameters.generatorParameters[0].frequency, 550.0);
        // Set 0 must already hold the document's values when the load returns, not only after a
        // later block.
        EXPECT_EQ (setZero.generatorParameters[0].frequency, 440.0);

        juce::AudioBuffer<float> block (2, 256);
        juce::MidiBuffer midi;
        block.clear();

        switch (next)
        {
            case Next::block:          p.processBlock (block, midi); break;
            case Next::bypassedBlock:  p.processBlockBypassed (block, midi); break;
            case Next::stop:           p.releaseResources(); break;
        }

        EXPECT_EQ (setZero.generatorParameters[0].frequency, 440.0);
        EXPECT_EQ (setZero.generatorParameters[1].getFilename(), "kept.wav");
        // The saved state must also carry the loaded file name, which shows that the record it
        // writes is the one that was loaded.
        EXPECT_TRUE (SettingsFixtures::stateOf (p).toString().contains ("filename=\"kept.wav\""));
    }
}
