#include "editor/LevelMatchingMenu.h"
#include "editor/SignalGeneratorEditor.h"
#include "support/AudioFileFixtures.h"
#include "support/DesktopWindows.h"
#include "support/EditorRig.h"
#include "support/MessageLoop.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
    /** What the processor shows of itself: its saved settings, the level-matching restart
        request and the word waiting for the pre instance (taken, so each look sees only
        what came since the last). */
    struct ProcessorTrace
    {
        juce::String state;
        bool resetGainMatch;
        juce::int32 word;
    };

    ProcessorTrace traceOf (EditorRig& rig)
    {
        juce::MemoryBlock state;
        rig.processor.getStateInformation (state);
        return { state.toString(), rig.processor.resetGainMatchRequest.load(), rig.takeCommand() };
    }

    /** Answers the popup menu that is open now with an item, as the menu does when the user
        picks it: the menu leaves its modal state with the item's id, and the menu's callback
        follows on the message loop. */
    void answerOpenMenu (int itemId)
    {
        auto* menu = juce::ModalComponentManager::getInstance()->getModalComponent (0);
        ASSERT_NE (menu, nullptr) << "no menu open";
        menu->exitModalState (itemId);
    }

    /** Runs the message loop until everything posted so far has been dispatched. */
    void dispatchPostedMessages()
    {
        auto reached = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([reached] { *reached = true; });
        MessageLoop::runUntil ([reached] { return *reached; });
    }

    juce::File shortWaveFile()
    {
        return AudioFileFixtures::write ("pending-choice.wav", 44100.0, 1, 4410, 16, [] (int, int) { return 0.0f; });
    }

    struct Case
    {
        const char* name;
        bool startAsPre;
        /** Leaves one callback pending; may hand back a chooser answer to deliver by hand. */
        std::function<void (VarnicAudioProcessorEditor&, std::function<void (const juce::File&)>& chooserAnswer)> leavePending;
        /** Whether the delivered callback did its work, with the window still open. */
        std::function<bool (EditorRig&)> arrived;
    };

    // The queued update copies the processor's settings into the controls again: a mute
    // the window has not shown yet shows once it ran (mode 1 leaves the mute button free).
    void muteBehindTheWindow (VarnicAudioProcessorEditor& editor)
    {
        EXPECT_FALSE (editor.muteButton.getToggleState());
        editor.audioProcessor.settings.muteOut = true;
    }

    bool queuedViewUpdateRan (EditorRig& rig) { return rig.editor->muteButton.getToggleState(); }

    const Case cases[] = {
        { "RoleSwitchViewUpdate", true,
          [] (auto& editor, auto&)
          {
              const auto w = (float) editor.prePostSelector.getWidth(), h = (float) editor.prePostSelector.getHeight();
              SyntheticMouse (editor.prePostSelector).click ({ 0.75f * w, 0.5f * h });   // "Post"
              muteBehindTheWindow (editor);
          },
          queuedViewUpdateRan },
        { "SpotHelpToggleViewUpdate", false,
          [] (auto& editor, auto&)
          {
              editor.spotHelpButtonToggled (true);
              muteBehindTheWindow (editor);
          },
          queuedViewUpdateRan },
        { "LevelMatchingMenu", false,
          [] (auto& editor, auto&)
          {
              SyntheticMouse (editor.matchGainMenuButton).click (editor.matchGainMenuButton.getLocalBounds().getCentre().toFloat());
              answerOpenMenu (LevelMatchingMenu::toggleContiguousItem);   // "Start"
          },
          [] (EditorRig& rig)
          { return rig.processor.settings.gainMatchContiguousMode.get() && rig.processor.resetGainMatchRequest.load(); } },
        { "OutputSwitchMenu", false,
          [] (auto& editor, auto&)
          {
              SyntheticMouse (editor).down ({ 90.0f, 351.5f }, juce::ModifierKeys (SyntheticMouse::right));
              answerOpenMenu (outMixMix);
          },
          [] (EditorRig& rig) { return rig.processor.settings.outMixMode.get() == outMixMix; } },
        { "ZoomMenu", false,
          [] (auto& editor, auto&)
          {
              editor.commonBar->showZoomMenu();
              answerOpenMenu (150);
          },
          [] (EditorRig& rig) { return rig.processor.settings.scalePercent.get() == 150; } },
        { "GeneratorFileChooser", false,
          [] (auto& editor, auto& chooserAnswer)
          {
              auto& port = editor.signalGeneratorEditor->getPort (0);
              port.launchChooser = [&chooserAnswer] (std::function<void (const juce::File&)> fileChosen)
              {
                  chooserAnswer = std::move (fileChosen);
              };
              port.getLoadButton().onClick();
          },
          [] (EditorRig& rig)
          {
              auto& settings = rig.processor.settings;
              return settings.getModeParameters (1).sharedParameters.generatorParameters[0].getFilename().isNotEmpty();
          } },
    };
}

/** Every callback that outlives the editor's event (a queued view update, a popup menu's
    answer, the file chooser's answer) may arrive after the host closed the window. Each is
    left pending, then the window closes, then it arrives: it must neither touch the gone
    window nor reach the processor. The same callback delivered to an open window shows that
    it does arrive. */
class EditorPendingCallbacks : public testing::TestWithParam<int> {};

TEST_P (EditorPendingCallbacks, AnswerArrivingAfterTheWindowClosedChangesNothing)
{
    if (! DesktopWindows::allow())
        GTEST_SKIP() << "needs an X display";

    const auto& c = cases[GetParam()];

    for (const bool closeFirst : { false, true })
    {
        SCOPED_TRACE (closeFirst ? "window closed first" : "window open");
        EditorRig rig (c.startAsPre, 4, 48000.0, [] (auto& s) { s.withAnalyzers = true; s.analysisMode = 1; });
        auto& editor = rig.openEditor();

        std::function<void (const juce::File&)> chooserAnswer;
        c.leavePending (editor, chooserAnswer);
        const auto before = traceOf (rig);

        if (closeFirst)
            rig.closeEditor();

        if (chooserAnswer != nullptr)
        {
            chooserAnswer (shortWaveFile());

            // An open window checks the file off the message thread and takes it once the check answers.
            if (! closeFirst)
                MessageLoop::runUntil ([&] { return ! editor.signalGeneratorEditor->getPort (0).isCheckingFiles(); });
        }

        dispatchPostedMessages();

        if (! closeFirst)
        {
            EXPECT_TRUE (c.arrived (rig));
            continue;
        }

        const auto after = traceOf (rig);
        EXPECT_EQ (after.state, before.state);
        EXPECT_EQ (after.resetGainMatch, before.resetGainMatch);
        EXPECT_EQ (after.word, 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Callback, EditorPendingCallbacks, testing::Range (0, (int) std::size (cases)),
                          [] (const testing::TestParamInfo<int>& info) { return std::string (cases[info.param].name); });
