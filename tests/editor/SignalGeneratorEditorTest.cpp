/*
 * Tests the signal generator panel: each control writes one field of the current mode's shared
 * record and publishes it to the group tables, refreshing shows a record without writing it, the
 * layout follows the zoom, file choices are stored or refused with a message, late answers after a
 * role or mode change write nothing, and the panel hides by mode and role. GeneratorHost plays the
 * window and routes each port's refusal messages and file chooser into fields.
 * GeneratorEditorFixture makes the processor a post of testGroup paired with a ConnectedPartner
 * pre, and drains the pending command. Its choose helper clicks Load, answers the stored chooser
 * callback, then runs the message loop until the ports' file checks finish, so the checks that
 * follow see the final state. The last two tests run the panel end to end through a ProcessorPair
 * and through the editor window.
 */
#include "controls/ColourPalette.h"
#include "editor/SignalFlowDiagram.h"
#include "editor/SignalGeneratorEditor.h"
#include "engine/pairing/GroupTables.h"
#include "engine/VarnicAudioProcessor.h"
#include "support/AudioFileFixtures.h"
#include "support/CommonBarModelComponent.h"
#include "support/ComponentSnapshot.h"
#include "support/ConnectedPartner.h"
#include "support/EditorRig.h"
#include "support/MessageLoop.h"
#include "support/ProcessorPair.h"
#include "support/RecordingSpotHelp.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    // The GroupTables slot every fixture in this file publishes to.
    constexpr int testGroup = 5;

    /** Stands in for the window: the panel over the diagram column, at a zoom. */
    struct GeneratorHost : public CommonBarModelComponent
    {
        // Sizes the host to the 180 x 420 design-unit diagram column at the zoom and sets the
        // panel over the diagram area, scaled the same way.
        GeneratorHost (VarnicAudioProcessor& processor, int zoomPercent)
            : CommonBarModelComponent (zoomPercent)
        {
            const auto zoom = (float) zoomPercent / 100.0f;
            setSize ((int) (180.0f * zoom), (int) (420.0f * zoom));
            editor = std::make_unique<SignalGeneratorEditor> (processor, &help);
            // Added hidden; showInFront is what makes the panel visible, as the close-button test
            // expects.
            addChildComponent (*editor);
            editor->setBounds ((juce::Rectangle<float> (2, 70, 177, 348) * zoom).toNearestInt());
            editor->showInFront();

            // Both ports get the same seams: refusal messages are collected and the chooser only
            // stores its callback, so no dialog ever opens.
            for (int port = 0; port < 2; ++port)
            {
                auto& p = editor->getPort (port);
                p.showRefusal = [this] (const juce::String& message) { refusals.add (message); };
                p.launchChooser = [this] (std::function<void (const juce::File&)> fileChosen) { pendingChoice = std::move (fileChosen); };
            }
        }

        RecordingSpotHelp help;
        std::unique_ptr<SignalGeneratorEditor> editor;
        juce::StringArray refusals;
        std::function<void (const juce::File&)> pendingChoice;
    };

    /** A post instance of the test group with the panel open over its diagram. */
    struct GeneratorEditorFixture : public testing::Test
    {
        // The processor becomes a post of testGroup with a pre partner, and any command left by an
        // earlier test is dropped.
        GeneratorEditorFixture()
        {
            processor.settings.isPre = false;
            processor.settings.group = testGroup;
            pre = std::make_unique<ConnectedPartner> (processor);
            tables.takeCommand (testGroup);
        }

        // A reference into the processor's settings, so a write through it is seen by the panel on
        // its next refresh.
        SignalGeneratorParameter& record (int mode, int port)
        {
            return processor.settings.getModeParameters (mode).sharedParameters.generatorParameters[port];
        }

        /** The record the pre instance would read now. */
        ParameterSharedBetweenBeforeAndAfter published()
        {
            ParameterSharedBetweenBeforeAndAfter copy;
            EXPECT_TRUE (tables.groupSharedParameters[testGroup].tryRead (copy));
            return copy;
        }

        /** Chooses a file through the Load button and the chooser seam. */
        void choose (int port, const juce::File& file)
        {
            auto& p = host->editor->getPort (port);
            ASSERT_TRUE (p.getLoadButton().onClick != nullptr);
            p.getLoadButton().onClick();
            ASSERT_TRUE (host->pendingChoice != nullptr);
            auto chosen = std::exchange (host->pendingChoice, nullptr);
            chosen (file);
            waitForChecks();
        }

        /** Lets the checks of files the ports run off the message thread answer. */
        void waitForChecks()
        {
            for (int port = 0; port < 2; ++port)
                MessageLoop::runUntil ([&] { return ! host->editor->getPort (port).isCheckingFiles(); });
        }

        /** Shows the records again, with the answers of the stored files' checks. */
        void refresh()
        {
            host->editor->refresh();
            waitForChecks();
        }

        GroupTables& tables = GroupTables::getInstance();
        VarnicAudioProcessor processor;
        std::unique_ptr<ConnectedPartner> pre;   // the panel publishes only to a paired pre
        std::unique_ptr<GeneratorHost> host = std::make_unique<GeneratorHost> (processor, 100);
    };

    // A 16-bit mono sine at 44.1 kHz and amplitude 0.25; numSamples / 44100 is its length, e.g.
    // 441000 samples is exactly 10 s and 441441 is 10.01 s.
    juce::File writeSeconds (const juce::String& name, int numSamples)
    {
        return AudioFileFixtures::write (name, 44100.0, 1, numSamples, 16, [] (int n, int) { return 0.25f * (float) std::sin (0.05 * n); });
    }

    // Compares what the panel edits on both ports, the filename buffer byte by byte over its whole
    // size, plus the input switch.
    bool sameRecord (const ParameterSharedBetweenBeforeAndAfter& a, const ParameterSharedBetweenBeforeAndAfter& b)
    {
        for (int port = 0; port < 2; ++port)
        {
            const auto& x = a.generatorParameters[port];
            const auto& y = b.generatorParameters[port];

            if (x.sgType != y.sgType || x.frequency != y.frequency || x.level != y.level
                || x.repeatIntervalSec != y.repeatIntervalSec || std::memcmp (x.filename, y.filename, sizeof (x.filename)) != 0)
                return false;
        }

        return a.inputSwitchToSG == b.inputSwitchToSG;
    }
}

//==============================================================================
TEST_F (GeneratorEditorFixture, EachControlWritesOneFieldOfTheModesRecordAndPublishesIt)
{
    struct Case
    {
        const char* name;
        int mode, port;
        std::function<void (SignalGeneratorParamComp&)> edit;
        std::function<double (const SignalGeneratorParameter&)> field;
        double expected;
    };

    // Turns a getter of a port's knob into an edit that sets the value with a synchronous
    // notification, so the write is done before the checks run.
    const auto setKnob = [] (RotarySliderTypeA& (SignalGeneratorParamComp::*knob)(), double value)
    {
        return [knob, value] (SignalGeneratorParamComp& p) { (p.*knob)().getSlider()->setValue (value, juce::sendNotificationSync); };
    };
    const auto setType = [] (int id) { return [id] (SignalGeneratorParamComp& p) { p.getTypeCombo().setSelectedId (id, juce::sendNotificationSync); }; };

    const auto type = [] (const SignalGeneratorParameter& r) { return (double) r.sgType; };
    const auto frequency = [] (const SignalGeneratorParameter& r) { return r.frequency; };
    const auto level = [] (const SignalGeneratorParameter& r) { return r.level; };
    const auto interval = [] (const SignalGeneratorParameter& r) { return r.repeatIntervalSec; };

    // Each case checks one field. Levels are in dB and stored as gain: -12 dB is 10^(-0.6), about
    // 0.251, and -100 dB is 0.00001. The interval knob is in ms, so 2500 is stored as 2.5 s.
    const Case cases[] =
    {
        { "type sine",          0, 0, setType (signalTypeSine),                                             type,      2.0 },
        { "type white noise",   0, 1, setType (signalTypeWhiteNoise),                                       type,      11.0 },
        { "type two-step",      1, 0, setType (signalTypeTwoStepSine),                                      type,      20.0 },
        { "type file",          3, 1, setType (signalTypeFile),                                             type,      30.0 },
        { "type off",           2, 0, setType (signalTypeOff),                                              type,      1.0 },
        { "frequency",          0, 0, setKnob (&SignalGeneratorParamComp::getFrequencySlider, 440.0),      frequency, 440.0 },
        { "frequency port 2",   3, 1, setKnob (&SignalGeneratorParamComp::getFrequencySlider, 12345.67),   frequency, 12345.67 },
        { "level -12 dB",       0, 0, setKnob (&SignalGeneratorParamComp::getLevelSlider, -12.0),          level,     std::pow (10.0, -0.6) },
        { "level -100 dB",      4, 1, setKnob (&SignalGeneratorParamComp::getLevelSlider, -100.0),         level,     0.00001 },
        { "interval",           1, 1, setKnob (&SignalGeneratorParamComp::getIntervalSlider, 2500.0),      interval,  2.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Switches mode and refreshes so the port shows that mode's record, then drains the
        // command the switch may have left.
        processor.settings.analysisMode = c.mode;
        host->editor->refresh();
        tables.takeCommand (testGroup);

        // A copy of the other port's record, to show that one edit touches one port only.
        const auto other = record (c.mode, 1 - c.port);
        c.edit (host->editor->getPort (c.port));

        // Relative tolerance: 1e-9 of the expected value, e.g. about 1.2e-5 for 12345.67.
        EXPECT_NEAR (c.field (record (c.mode, c.port)), c.expected, 1e-9 * std::abs (c.expected));
        EXPECT_EQ (std::memcmp (&other, &record (c.mode, 1 - c.port), sizeof (other)), 0) << "the other port changed";
        // Each edit publishes exactly the sharedParametersChanged flag.
        EXPECT_EQ (tables.takeCommand (testGroup), (juce::int32) sharedParametersChanged);
        EXPECT_TRUE (sameRecord (published(), processor.settings.getModeParameters (c.mode).sharedParameters));
    }

    // Spectrum and Oscilloscope edit one record; the others each their own.
    EXPECT_EQ (&record (0, 0), &record (1, 0));
    EXPECT_NE (&record (2, 0), &record (3, 0));
}

TEST_F (GeneratorEditorFixture, LoadingShowsTheRecordWithoutWritingOrPublishing)
{
    struct Case
    {
        const char* name;
        int sgType;
        double frequency, level, intervalSec;
        int shownType;
        double shownFrequency, shownLevel, shownInterval;
        bool frequencyEnabled, intervalEnabled, loadVisible;
    };

    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    // Gains are shown in dB rounded, 0.5 as -6.0 and 0.01 as -40.0, with zero and negative gains
    // shown as -100. Intervals are shown in ms, 6.0 s as 6000. A 0.0232 s interval is shown as
    // 100. Type 10 has no combo item, so nothing is selected. NaN frequency and level and an
    // infinite interval appear as 10, -100 and 100.
    const Case cases[] =
    {
        { "off",                   1, 1000.0, 0.5,   6.0,      1, 1000.0, -6.0,   6000.0, true,  false, false },
        { "sine",                  2, 440.0,  1.0,   1.0,      2, 440.0,  0.0,    1000.0, true,  false, false },
        { "white noise",           11, 1000.0, 0.1,  1.0,      11, 1000.0, -20.0, 1000.0, false, false, false },
        { "two-step",              20, 1000.0, 0.5,  2.0,      20, 1000.0, -6.0,  2000.0, true,  true,  false },
        { "file",                  30, 1000.0, 0.5,  2.0,      30, 1000.0, -6.0,  2000.0, false, true,  true },
        // Pulses have no item: no selection, so the frequency is enabled and the interval not.
        { "pulse preset",          10, 1000.0, 0.01, 0.0232,   0, 1000.0, -40.0,  100.0,  true,  false, false },
        { "level 0",               2, 1000.0, 0.0,   1.0,      2, 1000.0, -100.0, 1000.0, true,  false, false },
        { "negative level",        2, 1000.0, -1.0,  1.0,      2, 1000.0, -100.0, 1000.0, true,  false, false },
        { "numbers that are not",  2, nan,    nan,   inf,      2, 10.0,   -100.0, 100.0,  true,  false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& r = record (0, 0);
        r.sgType = c.sgType;
        r.frequency = c.frequency;
        r.level = c.level;
        r.repeatIntervalSec = c.intervalSec;
        // The record before refresh, compared byte for byte after it.
        const auto before = r;
        tables.takeCommand (testGroup);

        host->editor->refresh();
        auto& p = host->editor->getPort (0);

        EXPECT_EQ (p.getTypeCombo().getSelectedId(), c.shownType);
        EXPECT_NEAR (p.getFrequencySlider().getSlider()->getValue(), c.shownFrequency, 1e-9);
        // A tolerance of 0.051 accepts -6.02 dB for a gain of 0.5.
        EXPECT_NEAR (p.getLevelSlider().getSlider()->getValue(), c.shownLevel, 0.051);
        EXPECT_NEAR (p.getIntervalSlider().getSlider()->getValue(), c.shownInterval, 1e-9);
        EXPECT_EQ (p.getFrequencySlider().isEnabled(), c.frequencyEnabled);
        EXPECT_EQ (p.getIntervalSlider().isEnabled(), c.intervalEnabled);
        EXPECT_TRUE (p.getLevelSlider().isEnabled());
        EXPECT_EQ (p.getLoadButton().isVisible(), c.loadVisible);

        EXPECT_EQ (std::memcmp (&before, &r, sizeof (r)), 0) << "loading wrote the record";
        // Showing a record must queue no command.
        EXPECT_EQ (tables.takeCommand (testGroup), 0) << "loading published";
    }
}

TEST_F (GeneratorEditorFixture, SelectingATypeLaysThePortOutAgain)
{
    auto& p = host->editor->getPort (0);
    // Choosing the file type shows Load, disables frequency and enables the interval.
    p.getTypeCombo().setSelectedId (signalTypeFile, juce::sendNotificationSync);
    EXPECT_TRUE (p.getLoadButton().isVisible());
    EXPECT_FALSE (p.getFrequencySlider().isEnabled());
    EXPECT_TRUE (p.getIntervalSlider().isEnabled());

    // The knobs move down under the Load button: row, gap 2, row.
    EXPECT_EQ (p.getLoadButton().getY(), 4 + 20 + 2);
    EXPECT_EQ (p.getLevelSlider().getY(), 4 + 20 + 2 + 20);

    p.getTypeCombo().setSelectedId (signalTypeWhiteNoise, juce::sendNotificationSync);
    EXPECT_FALSE (p.getLoadButton().isVisible());
    EXPECT_FALSE (p.getFrequencySlider().isEnabled());
    EXPECT_FALSE (p.getIntervalSlider().isEnabled());
    // With no Load row, level sits right under the type row, at y 24.
    EXPECT_EQ (p.getLevelSlider().getY(), 4 + 20);
}

TEST_F (GeneratorEditorFixture, LayoutFollowsTheZoom)
{
    for (const auto zoomPercent : { 100, 200 })
    {
        SCOPED_TRACE (zoomPercent);
        // A new host is built for each zoom, so the panel lays itself out from scratch.
        host = std::make_unique<GeneratorHost> (processor, zoomPercent);
        // Integer zoom factor, 1 or 2.
        const auto z = zoomPercent / 100;
        auto& editor = *host->editor;
        const auto w = editor.getWidth() - 8;

        // E.g. at 100 % the panel is 177 wide, w is 169, and the button is (153, 4, 20, 20); at
        // 200 % it is (310, 4, 40, 40).
        EXPECT_EQ (editor.getCloseButton().getBounds(), juce::Rectangle<int> (w - 20 * z + 4, 4, 20 * z, 20 * z));
        auto& port1 = editor.getPort (0);
        auto& port2 = editor.getPort (1);

        // Frames of 120 z under the Close button, a gap of 2 z each; the ports sit inside.
        EXPECT_EQ (port1.getX(), 4 + 2);
        EXPECT_EQ (port1.getWidth(), w - 4);
        // Ports are 122 pixels apart at 100 % and 244 at 200 %.
        EXPECT_EQ (port2.getY() - port1.getY(), 120 * z + 2 * z);

        // Level, frequency and interval side by side in thirds.
        EXPECT_EQ (port1.getTypeCombo().getHeight(), 20 * z);
        // E.g. a port 165 wide at 100 % gives (165 - 8) / 3 = 52 per knob.
        const auto third = (port1.getWidth() - 8) / 3;
        EXPECT_EQ (port1.getLevelSlider().getBounds(), juce::Rectangle<int> (4, 4 + 20 * z, third, 60 * z));
        EXPECT_EQ (port1.getFrequencySlider().getX(), 4 + third);
    }
}

//==============================================================================
TEST_F (GeneratorEditorFixture, AcceptedFileIsStoredWholeAndRestartsTheGenerators)
{
    // Exactly 10 s is accepted.
    const auto file = writeSeconds ("ten seconds.wav", 441000);
    // Port 2 is used so the stored file lands in generatorParameters[1].
    choose (1, file);

    EXPECT_TRUE (host->refusals.isEmpty());
    EXPECT_EQ (record (0, 1).getFilename(), file.getFullPathName());
    // The Load button shows the chosen file's name.
    EXPECT_EQ (host->editor->getPort (1).getLoadButton().getButtonText(), "ten seconds.wav");
    // An accepted file publishes the record and also asks the generators to restart, both flags in
    // one command.
    EXPECT_EQ (tables.takeCommand (testGroup), (juce::int32) (sharedParametersChanged | restartGenerators));
    EXPECT_EQ (published().generatorParameters[1].getFilename(), file.getFullPathName());
}

TEST_F (GeneratorEditorFixture, RefusedFilesLeaveThePreviousFileWithAMessage)
{
    // A 0.1 s file that must survive every refusal below.
    const auto previous = writeSeconds ("previous.wav", 4410);
    choose (0, previous);
    ASSERT_EQ (record (0, 0).getFilename(), previous.getFullPathName());

    // 20480 bytes of a repeated pattern, saved with a .wav name.
    juce::MemoryBlock junk;
    for (int i = 0; i < 4096; ++i)
        junk.append ("RIFX\x07", 5);

    // Five folder levels of 200 characters each; this file is never written, and the path-length
    // message is what is expected for it.
    const auto longPath = AudioFileFixtures::getFolder().getChildFile (juce::String::repeatedString ("p", 200))
                              .getChildFile (juce::String::repeatedString ("q", 200)).getChildFile (juce::String::repeatedString ("r", 200))
                              .getChildFile (juce::String::repeatedString ("s", 200)).getChildFile (juce::String::repeatedString ("t", 200) + ".wav");

    struct Case { const char* name; juce::File file; const char* message; };
    const Case cases[] =
    {
        { "10.01 s",         writeSeconds ("too long.wav", 441441),                            SignalGeneratorParamComp::fileTooLongMessage },
        { "not audio",       AudioFileFixtures::writeBytes ("junk.wav", junk),                 SignalGeneratorParamComp::unreadableFileMessage },
        { "missing",         AudioFileFixtures::getFolder().getChildFile ("nowhere.wav"),      SignalGeneratorParamComp::unreadableFileMessage },
        // The loader refuses a file without samples as well.
        { "no samples, WAV", writeSeconds ("empty.wav", 0),                                    SignalGeneratorParamComp::unreadableFileMessage },
        { "no samples, Ogg Vorbis", writeSeconds ("empty.ogg", 0),                             SignalGeneratorParamComp::unreadableFileMessage },
        // The generator's loader would refuse it and the port would stay silent.
        { "rate above 768 kHz", AudioFileFixtures::write ("too fast.wav", 1000000.0, 1, 1000, 16, [] (int, int) { return 0.25f; }),
                                                                                               SignalGeneratorParamComp::unreadableFileMessage },
        { "path too long",   longPath,                                                         SignalGeneratorParamComp::pathTooLongMessage },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        host->refusals.clear();
        tables.takeCommand (testGroup);

        // Each refused choice must leave one message and the previous file in the record and on
        // the button, and queue no command.
        choose (0, c.file);

        EXPECT_EQ (host->refusals, juce::StringArray (c.message));
        EXPECT_EQ (record (0, 0).getFilename(), previous.getFullPathName());
        EXPECT_EQ (host->editor->getPort (0).getLoadButton().getButtonText(), "previous.wav");
        EXPECT_EQ (tables.takeCommand (testGroup), 0);
    }

    EXPECT_STREQ (SignalGeneratorParamComp::fileTooLongMessage,
                  "Cannot load the file as it is too long. Maximum loadable audio length is 10 sec");
}

TEST_F (GeneratorEditorFixture, PathsUpToTheRecordsCapacityAreKeptWholeLongerOnesRefused)
{
    // Folders of two-byte characters bring the path to exactly 1023 and 1024 bytes of UTF-8.
    auto folder = AudioFileFixtures::getFolder().getChildFile ("capacity");
    folder.deleteRecursively();
    // A character that takes two bytes in UTF-8.
    const juce::String twoBytes = juce::CharPointer_UTF8 ("\xc3\xa9");   // é

    // Adds components of 100 two-byte characters, 200 bytes each, until the folder path is within
    // 250 bytes of 1023, leaving room to set the final length with the file name.
    while (folder.getFullPathName().getNumBytesAsUTF8() < 1023 - 250)
        folder = folder.getChildFile (juce::String::repeatedString (twoBytes, 100));

    ASSERT_TRUE (folder.createDirectory());
    // Bytes the folder path uses, plus one for the separator before the file name.
    const auto used = (int) folder.getFullPathName().getNumBytesAsUTF8() + 1;   // with the separator

    for (const auto pathBytes : { 1023, 1024 })
    {
        SCOPED_TRACE (pathBytes);
        const auto nameBytes = pathBytes - used;
        // ASCII n characters then ".wav", so the name takes nameBytes bytes; e.g. with used at
        // 801, a 1023-byte path needs a 222-byte name of 218 n characters.
        const auto name = juce::String::repeatedString ("n", nameBytes - 4) + ".wav";
        // The fixture writer takes a path relative to its folder.
        const auto file = AudioFileFixtures::write (folder.getChildFile (name).getRelativePathFrom (AudioFileFixtures::getFolder()),
                                                    44100.0, 1, 441, 16, [] (int, int) { return 0.0f; });
        ASSERT_EQ ((int) file.getFullPathName().getNumBytesAsUTF8(), pathBytes);
        ASSERT_TRUE (file.existsAsFile());

        host->refusals.clear();
        // Cleared so a refused choice leaves an empty filename.
        record (0, 0).setFilename ({});
        choose (0, file);

        // A 1023-byte path is stored whole; at 1024 bytes the choice is refused with the
        // path-too-long message.
        if (pathBytes == 1023)
        {
            EXPECT_TRUE (host->refusals.isEmpty());
            EXPECT_EQ (record (0, 0).getFilename(), file.getFullPathName());
            EXPECT_EQ (host->editor->getPort (0).getLoadButton().getButtonText(), name);
        }
        else
        {
            EXPECT_EQ (host->refusals, juce::StringArray (SignalGeneratorParamComp::pathTooLongMessage));
            EXPECT_TRUE (record (0, 0).getFilename().isEmpty());
        }
    }

    // Removes the deep folder tree so later runs start clean.
    AudioFileFixtures::getFolder().getChildFile ("capacity").deleteRecursively();
}

TEST_F (GeneratorEditorFixture, MissingStoredFileShowsChooseAFileAndKeepsThePath)
{
    const auto file = writeSeconds ("soon gone.wav", 4410);
    // Refreshed while the file exists, the button shows its name.
    record (0, 0).sgType = signalTypeFile;
    record (0, 0).setFilename (file.getFullPathName());
    refresh();
    EXPECT_EQ (host->editor->getPort (0).getLoadButton().getButtonText(), "soon gone.wav");

    ASSERT_TRUE (file.deleteFile());
    // Once the file is gone the button asks for a file, while the record keeps the stored path.
    refresh();
    EXPECT_EQ (host->editor->getPort (0).getLoadButton().getButtonText(), "Choose a file");
    EXPECT_EQ (record (0, 0).getFilename(), file.getFullPathName());

    // A relative path from a foreign state names no file either.
    record (0, 0).setFilename ("relative/name.wav");
    refresh();
    EXPECT_EQ (host->editor->getPort (0).getLoadButton().getButtonText(), "Choose a file");
}

TEST_F (GeneratorEditorFixture, CancelledOrLateChooserResultsChangeNothing)
{
    auto& p = host->editor->getPort (0);
    p.getLoadButton().onClick();
    ASSERT_TRUE (host->pendingChoice != nullptr);
    // An empty File is a cancelled chooser: nothing is stored, nothing refused, nothing published.
    host->pendingChoice (juce::File());
    EXPECT_TRUE (record (0, 0).getFilename().isEmpty());
    EXPECT_TRUE (host->refusals.isEmpty());
    EXPECT_EQ (tables.takeCommand (testGroup), 0);

    // The window closes while the chooser is open; its answer then goes nowhere.
    p.getLoadButton().onClick();
    // Takes the pending callback, then destroys the host and its panel before answering.
    auto late = std::exchange (host->pendingChoice, nullptr);
    host.reset();
    // Answering with a real file afterwards must still write and publish nothing.
    late (writeSeconds ("late.wav", 4410));
    EXPECT_TRUE (record (0, 0).getFilename().isEmpty());
    EXPECT_EQ (tables.takeCommand (testGroup), 0);
}

// Parameter set 0 is the audio thread's once the instance is a pre: an answer about a
// file that comes after that writes nothing, nor does one that finds the panel showing
// another mode's record.
TEST_F (GeneratorEditorFixture, AnswersAfterARoleOrModeChangeWriteNothing)
{
    const auto file = writeSeconds ("chosen late.wav", 4410);

    struct Case
    {
        const char* name;
        // When true, the file's check is already running when the change happens; when false, the
        // chooser has not answered yet.
        bool checkRunning;                                 // the chooser answered before the change
        std::function<void (VarnicAudioProcessor&)> change;
    };

    const Case cases[] = {
        { "the chooser answers after the instance became a pre", false, [] (VarnicAudioProcessor& p) { p.setRole (true); } },
        { "the file's check answers after the instance became a pre", true, [] (VarnicAudioProcessor& p) { p.setRole (true); } },
        { "the file's check answers after a switch to another mode", true, [] (VarnicAudioProcessor& p) { p.settings.analysisMode = analysisModeHammerstein; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts as a post in spectrum mode with no file, so an earlier case's role
        // switch does not carry over.
        processor.setRole (false);
        processor.settings.analysisMode = analysisModeSpectrum;
        record (analysisModeSpectrum, 0).setFilename ({});
        // A copy of the Hammerstein record, to show that a late answer also leaves the newly shown
        // mode's record alone.
        const auto otherMode = record (analysisModeHammerstein, 0);
        tables.takeCommand (testGroup);

        auto& p = host->editor->getPort (0);
        p.getLoadButton().onClick();
        auto answer = std::exchange (host->pendingChoice, nullptr);
        ASSERT_TRUE (answer != nullptr);

        // Answering before the change starts the file check, so the change lands while it runs.
        if (c.checkRunning)
            answer (file);

        c.change (processor);

        if (! c.checkRunning)
            answer (file);

        // Lets any check finish before the records are compared.
        waitForChecks();
        EXPECT_TRUE (record (analysisModeSpectrum, 0).getFilename().isEmpty());
        EXPECT_EQ (std::memcmp (&otherMode, &record (analysisModeHammerstein, 0), sizeof (otherMode)), 0);
        EXPECT_TRUE (host->refusals.isEmpty());
        EXPECT_EQ (tables.takeCommand (testGroup), 0);
    }
}

//==============================================================================
TEST_F (GeneratorEditorFixture, HiddenInModesWithFixedSignalsAndInAPreInstance)
{
    struct Case { int mode; bool isPre; bool visible; };
    // Modes 2 and 4 hide the panel, and so does a pre instance in any mode.
    const Case cases[] = { { 0, false, true }, { 1, false, true }, { 2, false, false }, { 3, false, true },
                           { 4, false, false }, { 0, true, false }, { 3, true, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mode) + (c.isPre ? " pre" : " post"));
        processor.settings.analysisMode = c.mode;
        processor.settings.isPre = c.isPre;
        // A type set in the record shows whether the visible panel was refreshed from it.
        record (c.mode, 0).sgType = signalTypeTwoStepSine;
        // Shown first, so whatever visibility follows comes from applyAnalysisMode.
        host->editor->showInFront();

        host->editor->applyAnalysisMode();

        EXPECT_EQ (host->editor->isVisible(), c.visible);

        if (c.visible)
            EXPECT_EQ (host->editor->getPort (0).getTypeCombo().getSelectedId(), signalTypeTwoStepSine);
    }
}

TEST_F (GeneratorEditorFixture, CloseButtonHidesThePanel)
{
    ASSERT_TRUE (host->editor->isVisible());
    host->editor->getCloseButton().onClick();
    EXPECT_FALSE (host->editor->isVisible());
    // Close hides the panel; it stays a child of the host and can be shown again.
    EXPECT_EQ (host->editor->getParentComponent(), host.get());
}

TEST_F (GeneratorEditorFixture, HoverTextsGoToSpotHelp)
{
    auto& p = host->editor->getPort (1);
    // Each control's enter or exit callback and the text it should record.
    const std::pair<std::function<void (bool)>, const char*> hovers[] =
    {
        { p.getTypeCombo().onMouseEnterExit,      "Signal type of generated signal." },
        { p.getFrequencySlider().onMouseEnterExit, "Frequncy of generated signal." },
        { p.getLevelSlider().onMouseEnterExit,     "Level of generated signal." },
        { p.getIntervalSlider().onMouseEnterExit,  "Repeat interval in sec." },
    };

    for (const auto& [hover, text] : hovers)
    {
        host->help.texts.clear();
        ASSERT_TRUE (hover != nullptr);
        // Entering records the text and leaving records an empty string, so two entries are
        // expected.
        hover (true);
        hover (false);
        EXPECT_EQ (host->help.texts, juce::StringArray (text, ""));
    }
}

//==============================================================================
TEST_F (GeneratorEditorFixture, PaintsThePanelAndSavesEachSignalTypeForReview)
{
    // The colour expected for the panel's title bar.
    const auto titleBar = juce::Colour ((juce::uint8) 22, (juce::uint8) 22, (juce::uint8) 22);

    const std::pair<int, const char*> types[] = { { signalTypeOff, "off" }, { signalTypeSine, "sine" },
                                                  { signalTypeWhiteNoise, "noise" }, { signalTypeTwoStepSine, "two_step" },
                                                  { signalTypeFile, "file" }, { signalTypePulse, "pulse_preset" } };

    for (const auto zoomPercent : { 100, 200 })
    {
        host = std::make_unique<GeneratorHost> (processor, zoomPercent);
        const auto z = zoomPercent / 100;

        for (const auto& [type, name] : types)
        {
            SCOPED_TRACE (name);
            record (0, 0).sgType = type;
            // When port 1 holds the file type, port 2 shows a sine instead.
            record (0, 1).sgType = type == signalTypeFile ? signalTypeSine : type;
            host->editor->refresh();

            ComponentSnapshot s (*host->editor);

            // Title bar, then the panel, both nearly opaque over nothing.
            EXPECT_TRUE (ComponentSnapshot::matches (s.getPixel (6, 6).withAlpha (1.0f), titleBar, 2));
            EXPECT_TRUE (ComponentSnapshot::matches (s.getPixel (6, 4 + 20 * z).withAlpha (1.0f), themeBackgroundColour, 2));
            EXPECT_TRUE (ComponentSnapshot::matches (s.getPixel (20, host->editor->getHeight() - 20).withAlpha (1.0f), themeBackgroundColour, 2));
            // The panel body has an alpha of about 250, nearly opaque.
            EXPECT_NEAR (s.getPixel (20, host->editor->getHeight() - 20).getAlpha(), 250, 1);
            // x 1 lies outside the panel's rounded shape, so it stays clear.
            EXPECT_EQ (s.getPixel (1, 100).getAlpha(), 0);   // outside the rounded panel

            s.saveForReview (juce::String ("SignalGeneratorEditor_") + name + "_" + juce::String (zoomPercent));
        }
    }
}

//==============================================================================
TEST (SignalGeneratorEditorEndToEnd, TheInputSwitchAndASineChosenInThePanelReachThePreOutput)
{
    // At 48 kHz a block of 480 samples is 10 ms, exactly ten periods of a 1 kHz sine.
    constexpr int blockSize = 480;
    // A connected pre and post of testGroup, each with two channels.
    ProcessorPair pair (testGroup, 48000.0, blockSize, 2);
    pair.connect();

    // The window forwards its clicks to the diagram, as the editor does.
    struct Window : public CommonBarModelComponent
    {
        // The diagram publishes through the post processor itself, the route the editor uses, not
        // straight to the tables.
        explicit Window (VarnicAudioProcessor& post) : CommonBarModelComponent (100), diagram (post.settings, *this, &help)
        {
            diagram.publishInputSwitch = [&post] (bool toGenerator) { post.publishInputSwitch (toGenerator); };
        }
        void mouseDown (const juce::MouseEvent& e) override   { diagram.mouseDown (e); }

        RecordingSpotHelp help;
        SignalFlowDiagram diagram;
    };

    Window window (pair.post);
    window.setSize (180, 420);
    SignalGeneratorEditor editor (pair.post, &window.help);
    window.addAndMakeVisible (editor);
    editor.setBounds (2, 70, 177, 348);

    // Feeds the pre instance silent blocks and returns the last one it produced.
    const auto runPre = [&pair] (int numBlocks)
    {
        juce::AudioBuffer<float> block (2, blockSize);

        for (int b = 0; b < numBlocks; ++b)
        {
            // Cleared before each block so the output holds only what the pre adds.
            block.clear();
            juce::MidiBuffer midi;
            pair.pre.processBlock (block, midi);
        }

        return block;
    };

    auto& port1 = editor.getPort (0);
    // The first port plays a 1000 Hz sine at -12 dB.
    port1.getTypeCombo().setSelectedId (signalTypeSine, juce::sendNotificationSync);
    port1.getFrequencySlider().getSlider()->setValue (1000.0, juce::sendNotificationSync);
    port1.getLevelSlider().getSlider()->setValue (-12.0, juce::sendNotificationSync);

    // The pre instance still passes its (silent) input.
    EXPECT_EQ (runPre (2).getMagnitude (0, blockSize), 0.0f);

    // The window is 180 x 420 at 100 %, so the hotspot's design centre is its pixel position.
    SyntheticMouse (window).down (SignalFlowDiagram::getHotspotCentre (SignalFlowDiagram::Hotspot::inputSwitch));
    const auto out = runPre (2);

    // A sine of level L peaks at L / 2 on both channels.
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR (out.getRMSLevel (c, 0, blockSize), 0.5 * std::pow (10.0, -0.6) / std::sqrt (2.0), 2e-3);
}

//==============================================================================
TEST (SignalGeneratorEditorInWindow, TheGeneratorSymbolOpensThePanelAndARoleSwitchHidesIt)
{
    EditorRig rig (false, testGroup, 48000.0);
    auto& editor = rig.openEditor();
    // Spectrum mode lets the panel open, but it starts hidden.
    editor.setAnalysisMode (analysisModeSpectrum);
    ASSERT_FALSE (editor.signalGeneratorEditor->isVisible());

    SyntheticMouse (editor).down (SignalFlowDiagram::getHotspotCentre (SignalFlowDiagram::Hotspot::generatorSymbol));
    EXPECT_TRUE (editor.signalGeneratorEditor->isVisible());
    // The panel covers the diagram column, the same rectangle the host above uses at 100 %.
    EXPECT_EQ (editor.signalGeneratorEditor->getBounds(), juce::Rectangle<int> (2, 70, 177, 348));

    // Frequency Response plays its own signal: the panel goes.
    editor.setAnalysisMode (analysisModeFrequencyResponse);
    EXPECT_FALSE (editor.signalGeneratorEditor->isVisible());

    editor.setAnalysisMode (analysisModeDynamicsTest);
    SyntheticMouse (editor).down (SignalFlowDiagram::getHotspotCentre (SignalFlowDiagram::Hotspot::generatorSymbol));
    ASSERT_TRUE (editor.signalGeneratorEditor->isVisible());

    // Becoming a pre instance hides it once the queued mode view has run.
    editor.prePostSelector.onCellStateChange (0, 0, 1);
    // Runs the message loop for 50 ms so the queued mode view can apply the new role.
    MessageLoop::runFor (50);
    EXPECT_FALSE (editor.signalGeneratorEditor->isVisible());
}
