#include "support/EditorRig.h"
#include "support/MessageLoop.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

// Which analysis view a post window shows follows from its mode alone. Showing a view
// attaches its OpenGL context and hiding it detaches it again, so a view that a layout
// shows for a moment costs the host's message thread a context and flashes on screen.

namespace
{
    /** Counts how often a component is shown or hidden. */
    class VisibilityChanges : private juce::ComponentListener
    {
    public:
        explicit VisibilityChanges (juce::Component& c) : component (c)   { component.addComponentListener (this); }
        ~VisibilityChanges() override                                      { component.removeComponentListener (this); }

        int count = 0;

    private:
        void componentVisibilityChanged (juce::Component&) override   { ++count; }

        juce::Component& component;
    };

    void clickMiddle (juce::Component& c)
    {
        SyntheticMouse (c).click (c.getLocalBounds().getCentre().toFloat());
    }

    void clickRole (VarnicAudioProcessorEditor& editor, bool pre)
    {
        const auto w = (float) editor.prePostSelector.getWidth(), h = (float) editor.prePostSelector.getHeight();
        SyntheticMouse (editor.prePostSelector).click ({ (pre ? 0.25f : 0.75f) * w, 0.5f * h });
    }

    struct Views
    {
        juce::Component* modeView;
        std::vector<juce::Component*> others;   // the views the mode does not use
    };

    Views viewsOf (VarnicAudioProcessorEditor& editor, bool scopeMode)
    {
        if (scopeMode)
            return { editor.oscilloscope.get(), { editor.spectrumAnalyzer.get() } };

        return { editor.spectrumAnalyzer.get(), { editor.oscilloscope.get(), editor.oscilloscopeControls.get() } };
    }
}

TEST (AnalysisViewVisibility, OpeningShowsTheModesViewOnly)
{
    struct Case { bool isPre, withAnalyzers; };
    const Case cases[] = { { false, true }, { false, false }, { true, true } };

    for (const auto& c : cases)
        for (int mode = 0; mode < numAnalysisModes; ++mode)
        {
            SCOPED_TRACE (juce::String (c.isPre ? "pre" : "post") + (c.withAnalyzers ? " with analyzers, mode " : " without, mode ")
                          + juce::String (mode));
            EditorRig rig (c.isPre, 3, 48000.0, [&] (auto& s) { s.withAnalyzers = c.withAnalyzers; s.analysisMode = mode; });
            auto& editor = rig.openEditor();

            // As the window first shows, before its timer has ticked.
            const bool scopeMode = mode == 1 || mode == 3, shown = ! c.isPre && c.withAnalyzers;
            EXPECT_EQ (editor.spectrumAnalyzer->isVisible(), shown && ! scopeMode);
            EXPECT_EQ (editor.oscilloscope->isVisible(), shown && scopeMode);
            EXPECT_EQ (editor.oscilloscopeControls->isVisible(), shown && scopeMode);
        }
}

/** What resizes the window or lays it out again: the view the mode does not use is never
    shown meanwhile, not even for a moment, and the mode's view changes only where its
    visibility does. */
TEST (AnalysisViewVisibility, LayoutNeverShowsTheViewTheModeDoesNotUse)
{
    struct Case
    {
        const char* name;
        bool startAsPre;
        std::function<void (VarnicAudioProcessorEditor&)> act;
        int modeViewChanges;
    };

    const Case cases[] = {
        { "first timer tick", false, [] (auto& e) { e.timerCallback(); }, 0 },
        { "zoom through every step", false,
          [] (auto& e)
          {
              for (const int percent : { 125, 150, 175, 200, 100 })
                  e.setScalePercent (percent);
          }, 0 },
        { "analyzers folded and unfolded", false,
          [] (auto& e)
          {
              clickMiddle (e.expansionButton);
              clickMiddle (e.expansionButton);
          }, 2 },
        { "spot help shown and hidden", false,
          [] (auto& e)
          {
              e.spotHelpButtonToggled (true);
              MessageLoop::runFor();
              e.spotHelpButtonToggled (false);
          }, 0 },
        { "role switched to pre and back", false,
          [] (auto& e)
          {
              clickRole (e, true);
              EXPECT_FALSE (e.spectrumAnalyzer->isVisible() || e.oscilloscope->isVisible());   // a pre shows neither, at once
              MessageLoop::runFor();
              clickRole (e, false);
          }, 2 },
        { "pre switched to post", true, [] (auto& e) { clickRole (e, false); }, 1 },
    };

    for (const auto& c : cases)
        for (const int mode : { 0, 1 })
        {
            SCOPED_TRACE (juce::String (c.name) + ", mode " + juce::String (mode));
            EditorRig rig (c.startAsPre, 3, 48000.0, [mode] (auto& s) { s.withAnalyzers = true; s.analysisMode = mode; });
            auto& editor = rig.openEditor();
            const auto views = viewsOf (editor, mode == 1);

            VisibilityChanges modeView (*views.modeView);
            std::vector<std::unique_ptr<VisibilityChanges>> others;

            for (auto* view : views.others)
                others.push_back (std::make_unique<VisibilityChanges> (*view));

            c.act (editor);
            MessageLoop::runFor();   // the updates the window queued

            EXPECT_TRUE (views.modeView->isVisible());
            EXPECT_EQ (modeView.count, c.modeViewChanges);

            for (size_t i = 0; i < others.size(); ++i)
            {
                EXPECT_FALSE (views.others[i]->isVisible()) << typeid (*views.others[i]).name();
                EXPECT_EQ (others[i]->count, 0) << typeid (*views.others[i]).name();
            }
        }
}
