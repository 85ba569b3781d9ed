/*
 * Checks the editor's layout at two levels. First the pure EditorLayout functions for window size,
 * area split and design-rectangle scaling are fed hand-worked numbers. Then a real editor is
 * opened through EditorRig and each child's bounds are compared against tables worked out per zoom
 * from the same rules. Amounts are truncated to whole pixels while fixed design rectangles are
 * scaled outwards, so the tables carry both kinds of rounding. The parameterised suite indexes two
 * tables in the same zoom order, one for the plain post window and one with the spot-help panel.
 */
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

    // The failure message streams the three flags as 0 or 1 and the zoom, since the loop itself
    // does not name the failing row.
    for (const auto& c : cases)
        EXPECT_EQ (EditorLayout::getWindowSize (c.isPre, c.withAnalyzers, c.spotHelp, c.zoom), juce::Point<int> (c.width, c.height))
            << c.isPre << c.withAnalyzers << c.spotHelp << " at " << c.zoom;
}

TEST (EditorLayout, AreasAt100And200Percent)
{
    // At 100 % the rectangles show the split. A 24-pixel top bar spans the full width. The left
    // column runs from x 2 to 179 with the selector row and diagram. The right column runs from
    // 181 to 898 with header, views and mode row. Neighbours have 2-pixel gaps, and there is a
    // 2-pixel inset from the right and bottom edges.
    const auto at100 = EditorLayout::compute ({ 0, 0, 900, 420 }, 1.0f, false);
    EXPECT_EQ (at100.topBarArea, R (0, 0, 900, 24));
    EXPECT_EQ (at100.selectorArea, R (2, 26, 177, 42));
    EXPECT_EQ (at100.diagramArea, R (2, 70, 177, 348));
    EXPECT_EQ (at100.headerArea, R (181, 26, 717, 22));
    EXPECT_EQ (at100.viewArea, R (181, 50, 717, 324));
    EXPECT_EQ (at100.modeArea, R (181, 376, 717, 42));
    EXPECT_TRUE (at100.spotHelpArea.isEmpty());

    // At 200 % the top bar doubles to 48, and the views start at 99: the header at 50 is 47 high,
    // then comes the 2-pixel gap.
    const auto at200 = EditorLayout::compute ({ 0, 0, 1800, 840 }, 2.0f, false);
    EXPECT_EQ (at200.topBarArea, R (0, 0, 1800, 48));
    EXPECT_EQ (at200.viewArea, R (361, 99, 1437, 650));   // 0.88 x 742 = 652.96, truncated

    // With spot help the panel takes 210 at the right and the right column's right inset is 1.
    const auto withHelp = EditorLayout::compute ({ 0, 0, 1110, 420 }, 1.0f, true);
    // The strip starts at 1110 - 210 = 900, and the panel's left inset of 1 puts it at 901. Right
    // and bottom insets of 2 leave 207 x 392 from y 26.
    EXPECT_EQ (withHelp.spotHelpArea, R (901, 26, 207, 392));
    // The right column now ends at 899 instead of 898 because its right inset drops to 1 beside
    // the panel, so the header widens from 717 to 718.
    EXPECT_EQ (withHelp.headerArea, R (181, 26, 718, 22));
    EXPECT_EQ (withHelp.viewArea.getRight(), 899);
}

// A 3 x 2 window is smaller than the top bar, gaps and panel at 100 %, so the subtractions in
// compute would otherwise produce negative sizes. Only sizes are asserted here, not positions.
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

// Left and top edges are rounded down, right and bottom up. At 1.25 the latency button's 73 and
// 197 become 91.25 and 246.25, taken as 91 and 246. Its far edges 108 and 232 become exactly 135
// and 290, so it grows to 44 x 44.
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

namespace
{
    /** Where every child of a post window with the analyzers goes at one zoom, from the
        layout's formulas: areas cut with truncated amounts, diagram controls scaled outwards
        from their 100 % rectangles. */
    struct ChildBounds
    {
        int percent, width, height;
        R topBar, prePost, group, badge;
        R latency, latencyLabel, matchGain, menu, bypassKnob, passKnob, phase, mute, channel;
        // Height of the text box under both gain knobs, checked apart from the knobs' bounds.
        int knobTextBoxHeight;
        R header, analyzer, scopePanel, scope, modeSelector, generatorPanel, debugLabel, expansion;
    };

    // Rows run from 100 % to 200 % in 25 % steps in the same order as spotHelpBounds, since one
    // test parameter indexes both tables; the 100 % top bar of 24 becomes 30, 36, 42 and 48.
    const ChildBounds childBounds[] =
    {
        { .percent = 100, .width = 900, .height = 420,
          .topBar = R (0, 0, 900, 24), .prePost = R (2, 43, 104, 25), .group = R (108, 43, 71, 25), .badge = R (2, 28, 177, 13),
          .latency = R (73, 197, 35, 35), .latencyLabel = R (60, 228, 60, 13), .matchGain = R (75, 269, 30, 30),
          .menu = R (105, 269, 10, 30), .bypassKnob = R (120, 264, 40, 40), .passKnob = R (20, 264, 40, 40),
          .phase = R (31, 315, 18, 18), .mute = R (114, 383, 22, 22), .channel = R (144, 383, 22, 22), .knobTextBoxHeight = 13,
          .header = R (181, 26, 717, 22), .analyzer = R (181, 50, 717, 324), .scopePanel = R (778, 50, 120, 324),
          .scope = R (181, 50, 597, 324), .modeSelector = R (231, 386, 617, 22), .generatorPanel = R (2, 70, 177, 348),
          .debugLabel = R (2, 398, 177, 20), .expansion = R (161, 179, 16, 70) },

        // 1125 x 525: left column 225, selector row int(56.25) = 56, header 31, views int(0.88 x 464) = 408.
        { .percent = 125, .width = 1125, .height = 525,
          .topBar = R (0, 0, 1125, 30), .prePost = R (2, 54, 131, 31), .group = R (135, 54, 89, 31), .badge = R (2, 34, 222, 18),
          .latency = R (91, 246, 44, 44), .latencyLabel = R (75, 285, 75, 17), .matchGain = R (93, 336, 39, 38),
          .menu = R (132, 336, 12, 38), .bypassKnob = R (150, 330, 50, 50), .passKnob = R (25, 330, 50, 50),
          .phase = R (38, 393, 24, 24), .mute = R (142, 478, 28, 29), .channel = R (180, 478, 28, 29), .knobTextBoxHeight = 16,
          .header = R (226, 32, 897, 28), .analyzer = R (226, 62, 897, 406), .scopePanel = R (973, 62, 150, 406),
          .scope = R (226, 62, 747, 406), .modeSelector = R (288, 482, 773, 29), .generatorPanel = R (2, 87, 222, 436),
          .debugLabel = R (2, 498, 222, 25), .expansion = R (201, 224, 20, 87) },

        // 1350 x 630: top bar 36, selector row int(67.5) = 67, header int(37.5) = 37, views int(0.88 x 557) = 490;
        // mute (171, 574.5) .. (204, 607.5) scales out to (171, 574) .. (204, 608).
        { .percent = 150, .width = 1350, .height = 630,
          .topBar = R (0, 0, 1350, 36), .prePost = R (2, 65, 158, 37), .group = R (162, 65, 107, 37), .badge = R (2, 40, 267, 23),
          .latency = R (109, 295, 53, 53), .latencyLabel = R (90, 342, 90, 20), .matchGain = R (112, 403, 46, 46),
          .menu = R (158, 403, 15, 46), .bypassKnob = R (180, 396, 60, 60), .passKnob = R (30, 396, 60, 60),
          .phase = R (46, 472, 28, 28), .mute = R (171, 574, 33, 34), .channel = R (216, 574, 33, 34), .knobTextBoxHeight = 20,
          .header = R (271, 38, 1077, 34), .analyzer = R (271, 74, 1077, 488), .scopePanel = R (1168, 74, 180, 488),
          .scope = R (271, 74, 897, 488), .modeSelector = R (346, 579, 927, 34), .generatorPanel = R (2, 104, 267, 524),
          .debugLabel = R (2, 598, 267, 30), .expansion = R (242, 269, 24, 105) },

        // 1575 x 735: left column int(315), selector row int(78.75) = 78, header int(43.75) = 43, views 0.88 x 650 = 572;
        // mode selector inset int(87.5) = 87 across and int(17.5) = 17 down; expansion top int(374.5) - 61.
        { .percent = 175, .width = 1575, .height = 735,
          .topBar = R (0, 0, 1575, 42), .prePost = R (2, 76, 185, 43), .group = R (189, 76, 125, 43), .badge = R (2, 46, 312, 28),
          .latency = R (127, 344, 62, 62), .latencyLabel = R (105, 399, 105, 23), .matchGain = R (131, 470, 53, 54),
          .menu = R (184, 470, 17, 54), .bypassKnob = R (210, 462, 70, 70), .passKnob = R (35, 462, 70, 70),
          .phase = R (54, 551, 32, 32), .mute = R (199, 670, 39, 39), .channel = R (252, 670, 39, 39), .knobTextBoxHeight = 23,
          .header = R (316, 44, 1257, 40), .analyzer = R (316, 86, 1257, 570), .scopePanel = R (1363, 86, 210, 570),
          .scope = R (316, 86, 1047, 570), .modeSelector = R (403, 675, 1083, 41), .generatorPanel = R (2, 121, 312, 612),
          .debugLabel = R (2, 698, 312, 35), .expansion = R (282, 313, 28, 122) },

        // 1800 x 840: views int(0.88 x 742) = int(652.96) = 652.
        { .percent = 200, .width = 1800, .height = 840,
          .topBar = R (0, 0, 1800, 48), .prePost = R (2, 87, 212, 50), .group = R (216, 87, 143, 50), .badge = R (2, 52, 357, 33),
          .latency = R (146, 394, 70, 70), .latencyLabel = R (120, 456, 120, 26), .matchGain = R (150, 538, 60, 60),
          .menu = R (210, 538, 20, 60), .bypassKnob = R (240, 528, 80, 80), .passKnob = R (40, 528, 80, 80),
          .phase = R (62, 630, 36, 36), .mute = R (228, 766, 44, 44), .channel = R (288, 766, 44, 44), .knobTextBoxHeight = 26,
          .header = R (361, 50, 1437, 47), .analyzer = R (361, 99, 1437, 650), .scopePanel = R (1558, 99, 240, 650),
          .scope = R (361, 99, 1197, 650), .modeSelector = R (461, 771, 1237, 47), .generatorPanel = R (2, 139, 357, 699),
          .debugLabel = R (2, 798, 357, 40), .expansion = R (323, 358, 32, 140) },
    };

    /** The same windows with the spot-help panel shown: int(1110 z) wide, the panel int(210 z)
        at the right inset (1, 2, 2, 2), the right column's right inset 1 instead of 2. */
    struct SpotHelpBounds { int percent, width; R spotHelp, header, analyzer, scopePanel, scope, modeSelector; };

    // At 125 % the width is 1387 and the panel 262, so the strip starts at 1125. The panel sits at
    // 1126 and spans to 1385, giving 259 wide, and the right column ends at 1124 with its inset of
    // 1.
    const SpotHelpBounds spotHelpBounds[] =
    {
        { 100, 1110, R (901, 26, 207, 392),  R (181, 26, 718, 22),  R (181, 50, 718, 324),  R (779, 50, 120, 324),
                     R (181, 50, 598, 324),  R (231, 386, 618, 22) },
        { 125, 1387, R (1126, 32, 259, 491), R (226, 32, 898, 28),  R (226, 62, 898, 406),  R (974, 62, 150, 406),    // 1387.5, panel 262.5
                     R (226, 62, 748, 406),  R (288, 482, 774, 29) },
        { 150, 1665, R (1351, 38, 312, 590), R (271, 38, 1078, 34), R (271, 74, 1078, 488), R (1169, 74, 180, 488),
                     R (271, 74, 898, 488),  R (346, 579, 928, 34) },
        { 175, 1942, R (1576, 44, 364, 689), R (316, 44, 1258, 40), R (316, 86, 1258, 570), R (1364, 86, 210, 570),   // 1942.5, panel 367.5
                     R (316, 86, 1048, 570), R (403, 675, 1084, 41) },
        { 200, 2220, R (1801, 50, 417, 788), R (361, 50, 1438, 47), R (361, 99, 1438, 650), R (1559, 99, 240, 650),
                     R (361, 99, 1198, 650), R (461, 771, 1238, 47) },
    };
}

// The parameter is a row index into both tables, not a zoom value.
class EditorChildLayout : public testing::TestWithParam<int> {};

TEST_P (EditorChildLayout, PostWindowPlacesEveryControl)
{
    const auto& c = childBounds[GetParam()];
    SCOPED_TRACE (juce::String (c.percent) + " %");
    // The settings callback turns the analyzers on and sets the row's zoom before the editor is
    // opened on the next line.
    EditorRig rig (false, 5, 48000.0, [&c] (auto& s) { s.withAnalyzers = true; s.scalePercent = c.percent; });
    auto& editor = rig.openEditor();

    EXPECT_EQ (editor.getWidth(), c.width);
    EXPECT_EQ (editor.getHeight(), c.height);

    // Pairing each of the 21 children with its expected rectangle lets one loop report every
    // failing child separately.
    const std::pair<juce::Component*, R> placed[] = {
        { editor.commonBar.get(),               c.topBar },
        { &editor.prePostSelector,              c.prePost },
        { &editor.groupSelector,                c.group },
        { &editor.connectionBadge,              c.badge },
        { &editor.latencyCorrectionButton,      c.latency },
        { &editor.latencyLabel,                 c.latencyLabel },
        { &editor.matchGainButton,              c.matchGain },
        { &editor.matchGainMenuButton,          c.menu },
        { &editor.bypassGainSlider,             c.bypassKnob },
        { &editor.passGainSlider,               c.passKnob },
        { &editor.phaseInvertButton,            c.phase },
        { &editor.muteButton,                   c.mute },
        { &editor.outputChannelSelector,        c.channel },
        { editor.analyzerHeader.get(),          c.header },
        { editor.spectrumAnalyzer.get(),        c.analyzer },
        { editor.oscilloscopeControls.get(),    c.scopePanel },
        { editor.oscilloscope.get(),            c.scope },
        { &editor.modeSelector,                 c.modeSelector },
        { editor.signalGeneratorEditor.get(),   c.generatorPanel },
        { &editor.debugLabel,                   c.debugLabel },
        { &editor.expansionButton,              c.expansion },
    };

    // The message adds the child's dynamic type from typeid beside its name, which still
    // identifies children whose name is empty.
    for (const auto& [child, expected] : placed)
        EXPECT_EQ (child->getBounds(), expected) << child->getName() << " (" << typeid (*child).name() << ")";

    // Spot help has not been switched on, so the panel must get no room.
    EXPECT_TRUE (editor.spotHelpPanel.getBounds().isEmpty());

    // At every zoom both knobs keep their text box below them and as wide as the knob; only its
    // height follows the table, 13 at 100 % up to 26 at 200 %.
    for (auto* knob : { &editor.bypassGainSlider, &editor.passGainSlider })
    {
        EXPECT_EQ (knob->getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_EQ (knob->getTextBoxWidth(), knob->getWidth());
        EXPECT_EQ (knob->getTextBoxHeight(), c.knobTextBoxHeight);
    }
}

TEST_P (EditorChildLayout, SpotHelpPanelTakesItsStripAtTheRight)
{
    const auto& c = spotHelpBounds[GetParam()];
    SCOPED_TRACE (juce::String (c.percent) + " %");
    EditorRig rig (false, 5, 48000.0, [&c] (auto& s) { s.withAnalyzers = true; s.scalePercent = c.percent; });
    auto& editor = rig.openEditor();
    // The toggle handler is called directly rather than clicking the button, so the resize to
    // int(1110 z) must come from the handler itself; only the right column and the panel move.
    editor.spotHelpButtonToggled (true);

    EXPECT_EQ (editor.getWidth(), c.width);
    EXPECT_EQ (editor.spotHelpPanel.getBounds(), c.spotHelp);
    EXPECT_EQ (editor.analyzerHeader->getBounds(), c.header);
    EXPECT_EQ (editor.spectrumAnalyzer->getBounds(), c.analyzer);
    EXPECT_EQ (editor.oscilloscopeControls->getBounds(), c.scopePanel);
    EXPECT_EQ (editor.oscilloscope->getBounds(), c.scope);
    EXPECT_EQ (editor.modeSelector.getBounds(), c.modeSelector);
}

// Each test is named after its row's percent, so a failure reads as the zoom, such as 125.
INSTANTIATE_TEST_SUITE_P (Zoom, EditorChildLayout, testing::Range (0, 5),
                          [] (const testing::TestParamInfo<int>& info) { return std::to_string (childBounds[info.param].percent); });

// A pre window at default settings is 180 x 170. Every control below the selector row gets empty
// bounds and the oscilloscope is hidden, while the pre/post selector is still placed.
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
