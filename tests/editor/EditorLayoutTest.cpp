#include "editor/EditorLayout.h"
#include "support/EditorRig.h"

#include <gtest/gtest.h>

using R = juce::Rectangle<int>;

TEST (EditorLayout, WindowSizeFollowsRoleAnalyzersSpotHelpAndZoom)
{
    struct Case { bool isPre, withAnalyzers, spotHelp; float zoom; int width, height; };
    const Case cases[] = {
        { false, true,  false, 1.0f,  900,  420 },
        { false, true,  true,  1.0f,  1110, 420 },
        { false, false, false, 1.0f,  180,  420 },
        { false, false, true,  1.0f,  390,  420 },
        { true,  true,  false, 1.0f,  180,  170 },   // a pre instance ignores the analyzers
        { true,  false, true,  1.0f,  390,  170 },
        { false, true,  false, 1.25f, 1125, 525 },
        { false, false, true,  1.75f, 682,  735 },   // 682.5 truncated
        { true,  false, false, 2.0f,  360,  340 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (EditorLayout::getWindowSize (c.isPre, c.withAnalyzers, c.spotHelp, c.zoom), juce::Point<int> (c.width, c.height))
            << c.isPre << c.withAnalyzers << c.spotHelp << " at " << c.zoom;
}

TEST (EditorLayout, AreasAt100And200Percent)
{
    const auto at100 = EditorLayout::compute ({ 0, 0, 900, 420 }, 1.0f, false);
    EXPECT_EQ (at100.topBarArea, R (0, 0, 900, 24));
    EXPECT_EQ (at100.selectorArea, R (2, 26, 177, 42));
    EXPECT_EQ (at100.diagramArea, R (2, 70, 177, 348));
    EXPECT_EQ (at100.headerArea, R (181, 26, 717, 22));
    EXPECT_EQ (at100.viewArea, R (181, 50, 717, 324));
    EXPECT_EQ (at100.modeArea, R (181, 376, 717, 42));
    EXPECT_TRUE (at100.spotHelpArea.isEmpty());

    const auto at200 = EditorLayout::compute ({ 0, 0, 1800, 840 }, 2.0f, false);
    EXPECT_EQ (at200.topBarArea, R (0, 0, 1800, 48));
    EXPECT_EQ (at200.viewArea, R (361, 99, 1437, 650));   // 0.88 x 742 = 652.96, truncated

    // With spot help the panel takes 210 at the right and the right column's right inset is 1.
    const auto withHelp = EditorLayout::compute ({ 0, 0, 1110, 420 }, 1.0f, true);
    EXPECT_EQ (withHelp.spotHelpArea, R (901, 26, 207, 392));
    EXPECT_EQ (withHelp.headerArea, R (181, 26, 718, 22));
    EXPECT_EQ (withHelp.viewArea.getRight(), 899);
}

TEST (EditorLayout, AreasOfATinyWindowNeverGoNegative)
{
    const auto layout = EditorLayout::compute ({ 0, 0, 3, 2 }, 1.0f, true);

    for (auto area : { layout.topBarArea, layout.spotHelpArea, layout.selectorArea, layout.diagramArea,
                       layout.headerArea, layout.viewArea, layout.modeArea })
    {
        EXPECT_GE (area.getWidth(), 0);
        EXPECT_GE (area.getHeight(), 0);
    }
}

TEST (EditorLayout, DesignRectanglesScaleOutwardsToWholePixels)
{
    struct Case { R design; float zoom; R expected; };
    const Case cases[] = {
        { EditorLayout::latencyCorrectionButtonDesign, 1.0f,  R (73, 197, 35, 35) },
        { EditorLayout::latencyCorrectionButtonDesign, 1.25f, R (91, 246, 44, 44) },
        { EditorLayout::matchGainButtonDesign,         1.25f, R (93, 336, 39, 38) },   // 93.75 .. 131.25, 336.25 .. 373.75
        { EditorLayout::muteButtonDesign,              2.0f,  R (228, 766, 44, 44) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (EditorLayout::scaleDesignRectangle (c.design, c.zoom), c.expected) << c.design.toString() << " at " << c.zoom;
}

class EditorChildLayout : public testing::TestWithParam<int> {};

TEST_P (EditorChildLayout, PostWindowPlacesEveryControl)
{
    const int percent = GetParam();
    const float z = (float) percent / 100.0f;
    EditorRig rig (false, 5, 48000.0, [percent] (auto& s) { s.withAnalyzers = true; s.scalePercent = percent; });
    auto& editor = rig.openEditor();

    EXPECT_EQ (editor.getWidth(), (int) (900 * z));
    const auto layout = editor.computeLayout();

    struct Case { const char* name; juce::Component& control; R expected; };
    const Case cases[] = {
        { "latency",        editor.latencyCorrectionButton, EditorLayout::scaleDesignRectangle (EditorLayout::latencyCorrectionButtonDesign, z) },
        { "latency label",  editor.latencyLabel,            EditorLayout::scaleDesignRectangle (EditorLayout::latencyLabelDesign, z) },
        { "match gain",     editor.matchGainButton,         EditorLayout::scaleDesignRectangle (EditorLayout::matchGainButtonDesign, z) },
        { "bypass knob",    editor.bypassGainSlider,        EditorLayout::scaleDesignRectangle (EditorLayout::bypassGainSliderDesign, z) },
        { "pass knob",      editor.passGainSlider,          EditorLayout::scaleDesignRectangle (EditorLayout::passGainSliderDesign, z) },
        { "phase",          editor.phaseInvertButton,       EditorLayout::scaleDesignRectangle (EditorLayout::phaseInvertButtonDesign, z) },
        { "mute",           editor.muteButton,              EditorLayout::scaleDesignRectangle (EditorLayout::muteButtonDesign, z) },
        { "channel",        editor.outputChannelSelector,   EditorLayout::scaleDesignRectangle (EditorLayout::outputChannelSelectorDesign, z) },
        { "mode selector",  editor.modeSelector,            layout.getModeSelectorBounds (z) },
        { "expansion",      editor.expansionButton,         layout.getExpansionButtonBounds (z) },
        { "scope panel",    *editor.oscilloscopeControls,   layout.getOscilloscopeControlsBounds (z) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.control.getBounds(), c.expected) << c.name;

    if (percent == 100)
    {
        EXPECT_EQ (editor.matchGainMenuButton.getBounds(), R (105, 269, 10, 30));
        EXPECT_EQ (editor.expansionButton.getBounds(), R (161, 179, 16, 70));
        EXPECT_EQ (editor.modeSelector.getBounds(), R (231, 386, 617, 22));
        EXPECT_EQ (editor.oscilloscopeControls->getBounds(), R (778, 50, 120, 324));
        EXPECT_EQ (editor.prePostSelector.getBounds(), R (2, 43, 104, 25));
        EXPECT_EQ (editor.groupSelector.getBounds(), R (108, 43, 71, 25));
        EXPECT_EQ (editor.connectionBadge.getBounds(), R (2, 28, 177, 13));
        EXPECT_EQ (editor.debugLabel.getBounds(), R (2, 398, 177, 20));
    }

    if (percent == 125)
    {
        EXPECT_EQ (editor.latencyCorrectionButton.getBounds(), R (91, 246, 44, 44));
        EXPECT_EQ (editor.matchGainButton.getBounds(), R (93, 336, 39, 38));
    }
}

INSTANTIATE_TEST_SUITE_P (Zoom, EditorChildLayout, testing::Values (100, 125, 150, 175, 200));

TEST (EditorChildLayout, PreWindowLaysOutNothingBelowTheSelectorRow)
{
    EditorRig rig (true);
    auto& editor = rig.openEditor();

    EXPECT_EQ (editor.getBounds().getWidth(), 180);
    EXPECT_EQ (editor.getBounds().getHeight(), 170);

    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &editor.latencyCorrectionButton, &editor.matchGainButton, &editor.matchGainMenuButton, &editor.latencyLabel,
             &editor.bypassGainSlider, &editor.passGainSlider, &editor.modeSelector, &editor.debugLabel,
             &editor.expansionButton, &editor.muteButton, &editor.outputChannelSelector,
             editor.oscilloscope.get(), editor.oscilloscopeControls.get() })
        EXPECT_TRUE (c->getBounds().isEmpty()) << c->getName();

    EXPECT_FALSE (editor.oscilloscope->isVisible());
    EXPECT_FALSE (editor.prePostSelector.getBounds().isEmpty());
}
