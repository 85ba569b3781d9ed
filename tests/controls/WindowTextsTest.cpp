/*
 * Opens the editor at each zoom from 100 to 200 percent, switches through the five analysis modes,
 * and checks that every shown label, text-drawing button and combo box item is drawn whole by its
 * component, as DrawnTextRecorder sees it. forEachText walks the component tree depth first and
 * skips whole branches that are hidden or have no size. A combo box has each item selected in turn
 * without notification, then its earlier selection back.
 */
#include "support/DrawnTextRecorder.h"
#include "support/EditorRig.h"

#include "controls/ButtonWithProgressIndicator.h"
#include "controls/ToggleButtonEx.h"
#include "engine/settings/ParameterValues.h"

#include <gtest/gtest.h>

namespace
{
    bool shownIn (const juce::Component& c, const juce::Component& window)
    {
        // A hidden or empty ancestor up to the window hides the child; leaving the tree without
        // meeting the window counts as shown.
        for (auto* p = &c; p != nullptr && p != &window; p = p->getParentComponent())
            if (! p->isVisible() || p->getBounds().isEmpty())
                return false;

        return true;
    }

    // Buttons whose text the look-and-feel draws; the others draw a picture and keep a
    // name as their text.
    bool drawsItsText (const juce::Component& c)
    {
        // typeid matches the exact type, so a subclass of these buttons is not counted unless
        // listed.
        const auto& type = typeid (c);
        return type == typeid (juce::TextButton) || type == typeid (juce::ToggleButton) || type == typeid (ToggleButtonEx)
            || type == typeid (ButtonWithProgressIndicator);
    }

    // Every label, button and combo box text shown in the window, each with the
    // component that draws it; a combo box is visited once per item.
    template <typename Visit>
    void forEachText (juce::Component& parent, const juce::Component& window, Visit visit)
    {
        for (auto* child : parent.getChildren())
        {
            // Skipping here also skips the child's whole subtree, since the recursion below is not
            // reached.
            if (! shownIn (*child, window))
                continue;

            if (auto* combo = dynamic_cast<juce::ComboBox*> (child))
            {
                const auto selected = combo->getSelectedId();

                for (int i = 0; i < combo->getNumItems(); ++i)
                {
                    // No notification, so the editor does not react to the temporary pick.
                    combo->setSelectedItemIndex (i, juce::dontSendNotification);
                    visit (*combo, combo->getItemText (i));
                }

                combo->setSelectedId (selected, juce::dontSendNotification);
                // The combo box's own children are not walked; its items already stand for its
                // text.
                continue;
            }

            // A label being edited shows an editor, not its text, so it is left out.
            if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && ! label->isBeingEdited())
                visit (*label, label->getText());
            else if (drawsItsText (*child))
                visit (*child, static_cast<juce::Button*> (child)->getButtonText());

            forEachText (*child, window, visit);
        }
    }
}

class WindowTexts : public testing::TestWithParam<int> {};

TEST_P (WindowTexts, EveryLabelButtonAndComboBoxTextIsDrawnWhole)
{
    const auto percent = GetParam();
    EditorRig rig (false, 5, 48000.0, [percent] (auto& s) { s.withAnalyzers = true; s.scalePercent = percent; });
    auto& editor = rig.openEditor();

    for (const auto mode : { analysisModeSpectrum, analysisModeOscilloscope, analysisModeFrequencyResponse,
                             analysisModeDynamicsTest, analysisModeHammerstein })
    {
        editor.setAnalysisMode (mode);
        int checked = 0;

        forEachText (editor, editor, [&] (juce::Component& c, const juce::String& text)
        {
            // Blank texts are neither checked nor counted.
            if (text.trim().isEmpty())
                return;

            ++checked;
            EXPECT_TRUE (DrawnTextRecorder (c).drewWhole (text))
                << "\"" << text << "\" in a " << typeid (c).name() << " of " << c.getWidth() << " x " << c.getHeight()
                << " at " << percent << " %, mode " << mode;
        });

        // More than ten checks per mode guard against a walk that finds almost nothing.
        EXPECT_GT (checked, 10);
    }
}

INSTANTIATE_TEST_SUITE_P (Zoom, WindowTexts, testing::Values (100, 125, 150, 175, 200));
