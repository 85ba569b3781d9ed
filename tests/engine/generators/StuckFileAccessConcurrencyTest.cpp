#include "editor/SignalGeneratorEditor.h"
#include "engine/audiofiles/SandboxedDecoder.h"
#include "support/AudioFileFixtures.h"
#include "support/BlockingStandIn.h"
#include "support/ChildProcesses.h"
#include "support/CountedDecodes.h"
#include "support/FilePort.h"
#include "support/LogCapture.h"
#include "support/MessageLoop.h"
#include "support/ProcessorPair.h"
#include "support/ScopedDecoderSettings.h"
#include "support/ScratchFolder.h"
#include "support/ThreadEnds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
    constexpr double fs = 48000.0;
    constexpr int blockSize = 512;

    /** A pre instance playing what its connected post publishes; the test deletes the pre. */
    struct PlayingPre
    {
        explicit PlayingPre (int group)
        {
            for (auto* p : { pre.get(), &post })
            {
                p->settings.isPre = p == pre.get();
                p->settings.group = group;
                ProcessorPair::setLayout (*p, 2, fs, blockSize);
                ProcessorPair::freezeClock (*p);
            }

            ProcessorPair::connect (*pre, post);
        }

        /** The post publishes Port 1 playing this file; the pre takes it up in a block. */
        void play (const juce::File& file)
        {
            auto& record = post.settings.getModeParameters (analysisModeSpectrum).sharedParameters;
            record.inputSwitchToSG = true;
            record.generatorParameters[0].sgType = signalTypeFile;
            record.generatorParameters[0].level = 1.0;
            record.generatorParameters[0].repeatIntervalSec = 1.0;
            record.generatorParameters[0].setFilename (file.getFullPathName());
            ASSERT_TRUE (post.publishSharedParameters (record, sharedParametersChanged | restartGenerators));
            runBlock();
        }

        /** One block of silence through the pre; returns its output's peak. */
        float runBlock()
        {
            juce::AudioBuffer<float> block (2, blockSize);
            block.clear();
            juce::MidiBuffer midi;
            pre->processBlock (block, midi);
            return block.getMagnitude (0, 0, blockSize);
        }

        void runUntilSound()
        {
            while (runBlock() == 0.0f)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        VarnicAudioProcessor post;
        std::unique_ptr<VarnicAudioProcessor> pre = std::make_unique<VarnicAudioProcessor>();
    };

    /** The generator panel of a post instance, as its window holds it. */
    struct OpenPanel
    {
        OpenPanel()
        {
            post.settings.isPre = false;
            panel = std::make_unique<SignalGeneratorEditor> (post, nullptr);
        }

        SignalGeneratorParamComp& port()   { return panel->getPort (0); }

        VarnicAudioProcessor post;
        std::unique_ptr<SignalGeneratorEditor> panel;
    };

    juce::File audibleFile()
    {
        return AudioFileFixtures::write ("audible.wav", fs, 1, 4800, 16, [] (int, int) { return 0.5f; });
    }

    /** The file whose reads the stand-in holds. */
    juce::File stuckFile()
    {
        return AudioFileFixtures::getFolder().getChildFile ("stuck.wav");
    }
}

// Each row leaves a thread blocked, through a stand-in (a pipe without a writer, or a
// file whose reads never come back), and makes a call of the host's message or audio
// thread that must come back anyway. The stand-in is released only after that, unless
// the row lets it go itself to see what the late answer does.
TEST (StuckFileAccessConcurrency, CallsReturnWhileAFileNeverAnswers)
{
    struct Row
    {
        const char* name;
        bool readsThroughStandIn;   // files named stuck.wav are read through the stand-in, the rest as always
        std::function<void (BlockingStandIn&)> blockAndCall;
    };

    const Row rows[] = {
        { "a pipe named in a record is refused with its reason, and the processor is deleted", false, [] (BlockingStandIn&)
          {
              const auto pipe = AudioFileFixtures::getFolder().getChildFile ("no writer.wav");
              pipe.deleteFile();
              ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

              PlayingPre scene (3);
              LogCapture log;
              scene.play (pipe);
              const auto line = log.waitForLine ({ pipe.getFullPathName(), "a pipe" });
              EXPECT_TRUE (line.startsWith ("SignalGenerator cannot play \"")) << log.getLines().joinIntoString ("\n");

              scene.pre.reset();

              // Lets go of a reader that would be waiting in open().
              const auto writer = ::open (pipe.getFullPathName().toRawUTF8(), O_RDWR | O_NONBLOCK);
              ::close (writer);
              pipe.deleteFile();
          } },

        { "a loader stuck in a read, then the processor deleted", true, [] (BlockingStandIn& standIn)
          {
              PlayingPre scene (4);
              scene.play (stuckFile());
              standIn.waitUntilBlocked();

              scene.pre.reset();
              EXPECT_TRUE (standIn.isBlocking());
          } },

        { "a loader stuck in a read, then its file switched: the new one plays", true, [] (BlockingStandIn& standIn)
          {
              PlayingPre scene (5);
              scene.play (stuckFile());
              standIn.waitUntilBlocked();

              scene.play (audibleFile());
              scene.runUntilSound();
              EXPECT_TRUE (standIn.isBlocking());
          } },

        { "a loader stuck in a read, then another instance's file plays", true, [] (BlockingStandIn& standIn)
          {
              PlayingPre scene (6);
              scene.play (stuckFile());
              standIn.waitUntilBlocked();

              FilePort other (fs);
              other.choose (audibleFile().getFullPathName(), 1.0, 1.0);
              other.waitForSound (1);
              EXPECT_TRUE (standIn.isBlocking());
          } },

        { "a loader stuck in a read, its file switched, then its late answer comes before the new file is taken: the new one plays", false, [] (BlockingStandIn& standIn)
          {
              const auto decodesEnded = std::make_shared<ThreadEnds>();
              SandboxedDecoder::setStreamSource ([source = standIn.streamSourceBlockingOn (stuckFile().getFileName()), decodesEnded] (const juce::File& file, juce::String& whyNot)
              {
                  decodesEnded->enlist();
                  return source (file, whyNot);
              });

              PlayingPre scene (7);
              scene.play (stuckFile());
              standIn.waitUntilBlocked();

              // No block runs until both decodes have ended: the new file's answer waits in the hand-over.
              scene.play (audibleFile());
              decodesEnded->waitFor (1);
              standIn.release();
              decodesEnded->waitFor (2);

              EXPECT_GT (scene.runBlock(), 0.0f);
          } },

        { "the chooser's check of a file stuck in a read, then the editor closed", true, [] (BlockingStandIn& standIn)
          {
              OpenPanel scene;
              scene.port().audioFileChosen (stuckFile());
              standIn.waitUntilBlocked();

              EXPECT_TRUE (scene.port().isCheckingFiles());
              scene.panel.reset();
              EXPECT_TRUE (standIn.isBlocking());
          } },

        { "the panel's check of the stored file stuck, then the editor closed", false, [] (BlockingStandIn& standIn)
          {
              OpenPanel scene;
              auto& record = scene.post.settings.getModeParameters (analysisModeSpectrum).sharedParameters.generatorParameters[0];
              record.sgType = signalTypeFile;
              record.setFilename (stuckFile().getFullPathName());
              scene.port().storedFileExists = [blocker = standIn.shared_from_this()] (const juce::File&) { blocker->block(); return true; };

              scene.panel->refresh();
              standIn.waitUntilBlocked();

              EXPECT_TRUE (scene.port().isCheckingFiles());
              scene.panel.reset();
              EXPECT_TRUE (standIn.isBlocking());
          } },

        { "the panel's check of the stored file stuck through refreshes, another file chosen, then the check answers: one check, and the button names the chosen file", false, [] (BlockingStandIn& standIn)
          {
              OpenPanel scene;
              auto& record = scene.post.settings.getModeParameters (analysisModeSpectrum).sharedParameters.generatorParameters[0];
              record.sgType = signalTypeFile;
              record.setFilename (stuckFile().getFullPathName());
              const auto checks = std::make_shared<std::atomic<int>> (0);
              scene.port().storedFileExists = [blocker = standIn.shared_from_this(), checks] (const juce::File&) { ++*checks; blocker->block(); return true; };

              for (int refresh = 0; refresh < 3; ++refresh)
                  scene.panel->refresh();

              standIn.waitUntilBlocked();
              const auto chosen = audibleFile();
              scene.port().audioFileChosen (chosen);

              while (record.getFilename() != chosen.getFullPathName())
                  MessageLoop::runFor (5);

              standIn.release();

              while (scene.port().isCheckingFiles())
                  MessageLoop::runFor (5);

              EXPECT_EQ (checks->load(), 1);
              EXPECT_EQ (scene.port().getLoadButton().getButtonText(), chosen.getFileName());
          } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto standIn = std::make_shared<BlockingStandIn>();
        if (row.readsThroughStandIn)
            SandboxedDecoder::setStreamSource (standIn->streamSourceBlockingOn (stuckFile().getFileName()));

        row.blockAndCall (*standIn);

        SandboxedDecoder::setStreamSource (nullptr);
        standIn->release();

        // Whatever answers the released threads post must find nothing gone.
        MessageLoop::runFor (50);
    }
}

// The chooser's check answers through the message loop: with the stand-in released, the
// stuck file is refused as unreadable, and the port is not busy any more.
TEST (StuckFileAccessConcurrency, TheChoosersCheckAnswersOnceTheFileDoes)
{
    const auto standIn = std::make_shared<BlockingStandIn>();
    SandboxedDecoder::setStreamSource (standIn->streamSourceBlockingOn (stuckFile().getFileName()));

    OpenPanel scene;
    juce::StringArray refusals;
    scene.port().showRefusal = [&] (const juce::String& message) { refusals.add (message); };

    scene.port().audioFileChosen (stuckFile());
    standIn->waitUntilBlocked();
    MessageLoop::runFor (20);
    EXPECT_TRUE (refusals.isEmpty());

    standIn->release();
    SandboxedDecoder::setStreamSource (nullptr);
    MessageLoop::runUntil ([&] { return ! scene.port().isCheckingFiles(); });
    EXPECT_EQ (refusals, juce::StringArray (SignalGeneratorParamComp::unreadableFileMessage));
}

// A decode's child that never answers is ended, and its thread comes back, as soon as
// its answer is no longer wanted: a newer file for the same generator, the generator
// gone, a newer choice in the panel, the panel closed. The stand-in program sleeps until
// it is killed; what comes after it is decoded by the real one.
TEST (StuckFileAccessConcurrency, AChildWhoseAnswerIsNoLongerWantedIsEnded)
{
    const ScratchFolder folder ("unwanted-decodes");
    const auto sleeper = ChildProcesses::script (folder.get(), "sleeper", "exec /bin/sleep 600");
    const auto first = AudioFileFixtures::write ("first.wav", fs, 1, 4800, 16, [] (int, int) { return 0.25f; });
    const auto second = audibleFile();

    // The decode that will never answer: started while the stand-in is the program, with
    // no time limit, so that only the end of its request can end it.
    const auto startUnanswered = [&sleeper] (const std::function<void()>& start)
    {
        const ScopedDecoderSettings settings ([&] (SandboxedDecoder::Settings& s) { s.program = sleeper; s.wallClockSeconds = 3600.0; });
        start();
        return ChildProcesses::waitForOne();
    };

    const struct
    {
        const char* name;
        std::function<void()> run;
    } rows[] = {
        { "a newer file for the generator", [&]
          {
              FilePort port (fs);
              const auto child = startUnanswered ([&] { port.choose (first.getFullPathName(), 1.0, 1.0); });
              port.choose (second.getFullPathName(), 1.0, 1.0);
              ChildProcesses::waitUntilGone (child);
              port.waitForSound();
          } },

        { "the generator gone", [&]
          {
              auto port = std::make_unique<FilePort> (fs);
              const auto child = startUnanswered ([&] { port->choose (first.getFullPathName(), 1.0, 1.0); });
              port.reset();
              ChildProcesses::waitUntilGone (child);
          } },

        { "a newer choice in the panel", [&]
          {
              OpenPanel scene;
              juce::StringArray refusals;
              scene.port().showRefusal = [&] (const juce::String& message) { refusals.add (message); };
              const auto child = startUnanswered ([&] { scene.port().audioFileChosen (first); });
              scene.port().audioFileChosen (second);
              ChildProcesses::waitUntilGone (child);

              while (scene.port().isCheckingFiles())
                  MessageLoop::runFor (5);

              EXPECT_EQ (scene.port().getLoadButton().getButtonText(), second.getFileName());
              EXPECT_TRUE (refusals.isEmpty());
          } },

        { "the panel closed", [&]
          {
              OpenPanel scene;
              const auto child = startUnanswered ([&] { scene.port().audioFileChosen (first); });
              scene.panel.reset();
              ChildProcesses::waitUntilGone (child);
          } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        CountedDecodes decodes;
        row.run();
        decodes.waitForAll();
        EXPECT_TRUE (ChildProcesses::list().empty());
        MessageLoop::runFor (20);
    }
}
