/*
 * Tests SandwichLookAndFeel and SandwichLookAndFeelForNonTransComboBoxSlider by asking for fonts
 * directly and by rendering stock JUCE controls with the look-and-feel attached. Font and size
 * cases set scaleFactor and compare with hand-worked heights. The combo box, toggle tick and
 * rotary knob tests sample ComponentSnapshot pixels, and the last test uses DrawnTextRecorder on
 * texts too wide for their controls. Controls given the look-and-feel are detached again before it
 * leaves scope.
 */
#include "controls/ColourPalette.h"
#include "controls/SandwichLookAndFeel.h"
#include "controls/SandwichLookAndFeelForNonTransComboBoxSlider.h"
#include "support/ComponentSnapshot.h"
#include "support/DrawnTextRecorder.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <gtest/gtest.h>

namespace
{
    enum class FontKind { label, textButton, comboBox };

    // Builds a throwaway control of the given height and asks the look-and-feel for its font; for
    // a text button the height goes in as an argument, not through setSize.
    float fontHeight (SandwichLookAndFeel& lookAndFeel, FontKind kind, int controlHeight)
    {
        switch (kind)
        {
            case FontKind::label:
            {
                juce::Label label;
                label.setSize (100, controlHeight);
                return lookAndFeel.getLabelFont (label).getHeight();
            }
            case FontKind::textButton:
            {
                juce::TextButton button;
                return lookAndFeel.getTextButtonFont (button, controlHeight).getHeight();
            }
            case FontKind::comboBox:
            {
                juce::ComboBox box;
                box.setSize (100, controlHeight);
                return lookAndFeel.getComboBoxFont (box).getHeight();
            }
        }

        // Reached only for a value outside the three kinds.
        return 0.0f;
    }
}

TEST (SandwichLookAndFeel, FontHeightsAreAShareOfTheControlCappedByTheZoom)
{
    struct Case { FontKind kind; int controlHeight; float scale; float expected; };

    // Combo box fonts take 0.85, labels 0.8 and text buttons 0.6 of the control height, each
    // capped at 16 times scaleFactor. A 30-pixel combo box wants 25.5: cut to 16 at scale 1, kept
    // at scale 2 where the cap is 32. A 60-pixel text button wants 36, cut to 32 at scale 2.
    const Case cases[] =
    {
        { FontKind::comboBox,   30, 1.0f, 16.0f },   // 25.5 capped at 16
        { FontKind::comboBox,   30, 2.0f, 25.5f },
        { FontKind::comboBox,   10, 1.0f,  8.5f },
        { FontKind::label,      10, 1.0f,  8.0f },
        { FontKind::label,      10, 2.0f,  8.0f },
        { FontKind::label,      40, 1.0f, 16.0f },
        { FontKind::label,      40, 2.0f, 32.0f },
        { FontKind::textButton, 20, 1.0f, 12.0f },
        { FontKind::textButton, 40, 1.0f, 16.0f },
        { FontKind::textButton, 40, 2.0f, 24.0f },
        { FontKind::textButton, 60, 2.0f, 32.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("kind " + std::to_string ((int) c.kind) + ", height " + std::to_string (c.controlHeight)
                      + ", scale " + std::to_string (c.scale));
        SandwichLookAndFeel lookAndFeel;
        lookAndFeel.scaleFactor = c.scale;
        EXPECT_FLOAT_EQ (fontHeight (lookAndFeel, c.kind, c.controlHeight), c.expected);
    }
}

TEST (SandwichLookAndFeel, ComboBoxHasARoundedBodyADownwardArrowAndTextClearOfIt)
{
    SandwichLookAndFeel lookAndFeel;
    const auto arrowColour = lookAndFeel.findColour (juce::ComboBox::arrowColourId);

    struct Case { bool enabled; float arrowAlpha; };

    // The arrow's alpha drops from 0.9 to 0.2 when the box is disabled.
    for (const auto& c : { Case { true, 0.9f }, Case { false, 0.2f } })
    {
        SCOPED_TRACE (c.enabled ? "enabled" : "disabled");
        juce::ComboBox box;
        box.setLookAndFeel (&lookAndFeel);
        box.setEnabled (c.enabled);
        box.setBounds (0, 0, 120, 36);

        // The text stops 15 pixels from the right edge.
        EXPECT_EQ (box.getChildComponent (0)->getBounds(), juce::Rectangle<int> (1, 1, 105, 34));

        ComponentSnapshot snapshot (box);
        snapshot.saveForReview (c.enabled ? "ComboBox" : "ComboBoxDisabled");

        // (20, 18) lies inside the body, left of the arrow, so it shows the plain body colour; the
        // corner pixel must be mostly transparent.
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (20, 18), themeButtonColour));
        EXPECT_LT (snapshot.getPixel (0, 0).getAlpha(), 128);   // rounded corner

        // Arrow: centre (110, 18), circumradius 8, corners at y = 14 and a tip at y = 26.
        const auto arrow = themeButtonColour.overlaidWith (arrowColour.withAlpha (c.arrowAlpha));
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (110, 16), arrow, 2));

        const auto arrowArea = juce::Rectangle<int> (95, 0, 25, 36);
        // Counts pixels of one row, within the right 25 columns, that match the arrow colour.
        auto widthAt = [&] (int row) { return snapshot.count (arrowArea.withY (row).withHeight (1),
                                                              ComponentSnapshot::near (arrow, 2)); };

        // Full-width rows shrink towards the tip: 2 r cos 30 = 13.9 wide at y = 14.
        EXPECT_NEAR (widthAt (15), 13.9 * (26.0 - 15.5) / 12.0, 2.0);
        EXPECT_NEAR (widthAt (21), 13.9 * (26.0 - 21.5) / 12.0, 2.0);
        EXPECT_EQ (widthAt (12), 0);
        EXPECT_EQ (widthAt (27), 0);

        box.setLookAndFeel (nullptr);
    }
}

TEST (SandwichLookAndFeel, ComboBoxInsideAChoicePropertyHasSquareCorners)
{
    SandwichLookAndFeel lookAndFeel;
    juce::Value value;
    // Only the parent differs from the combo box test: inside a ChoicePropertyComponent the corner
    // pixel (0, 0) must be full body colour, not a rounded corner's faded one.
    juce::ChoicePropertyComponent property (value, "choice", { "a" }, { juce::var (1) });
    juce::ComboBox box;
    property.addAndMakeVisible (box);
    box.setLookAndFeel (&lookAndFeel);
    box.setBounds (0, 0, 120, 36);

    EXPECT_TRUE (ComponentSnapshot::matches (ComponentSnapshot (box).getPixel (0, 0), themeButtonColour));
    box.setLookAndFeel (nullptr);
}

TEST (SandwichLookAndFeel, ToggleTickBoxSizeFollowsTheCappedFont)
{
    struct Case { int height; float scale; float tick; };   // tick box side: 1.1 x the font height

    const Case cases[] =
    {
        { 40, 1.0f, 16.5f },   // font capped at 15
        { 40, 2.0f, 33.0f },   // font 30, the cap (30) and 0.75 x 40 agree
        { 20, 2.0f, 16.5f },   // font 15 from the height
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("height " + std::to_string (c.height) + ", scale " + std::to_string (c.scale));
        SandwichLookAndFeel lookAndFeel;
        lookAndFeel.scaleFactor = c.scale;

        juce::ToggleButton button;   // no text: only the tick box is drawn
        button.setLookAndFeel (&lookAndFeel);
        button.setToggleState (true, juce::dontSendNotification);
        button.setBounds (0, 0, 200, c.height);

        const auto painted = ComponentSnapshot (button).boundsOf (ComponentSnapshot::painted);
        // The tick box is centred vertically: a 40-pixel button with a 16.5 box puts its top at
        // 11.75.
        const auto top = ((float) c.height - c.tick) / 2.0f;

        // The box outline is 1 pixel wide and centred on the box's edges.
        EXPECT_NEAR (painted.getX(), 4.0 - 0.5, 1.0);
        EXPECT_NEAR (painted.getRight(), 4.0 + c.tick + 0.5, 1.0);
        EXPECT_NEAR (painted.getY(), top - 0.5, 1.0);
        EXPECT_NEAR (painted.getBottom(), top + c.tick + 0.5, 1.0);

        button.setLookAndFeel (nullptr);
    }
}

TEST (SandwichLookAndFeel, RotaryBodyRingAndCentreColours)
{
    const auto disabledColour = juce::Colour (0xffabb1b6);
    // Ties the literal disabled colour to the palette: it is the text colour darkened by 0.4.
    ASSERT_EQ (themeTextColour.darker (0.4f), disabledColour);

    const auto red = juce::Colour (0xffff0000);
    const auto transparent = juce::Colour (0x00000000);

    struct Case { const char* name; bool enabled; juce::Colour fill; juce::Colour centre, ring, body; };

    // With no fill the whole knob is text colour; with a fill the centre takes it and the ring
    // turns background. Disabled knobs use the disabled colour for centre and body and the
    // background for the ring, with or without a fill.
    const Case cases[] =
    {
        { "enabled, no fill",  true,  transparent, themeTextColour, themeTextColour,       themeTextColour },
        { "enabled, fill",     true,  red,         red,             themeBackgroundColour, themeTextColour },
        { "disabled, no fill", false, transparent, disabledColour,  themeBackgroundColour, disabledColour },
        { "disabled, fill",    false, red,         disabledColour,  themeBackgroundColour, disabledColour },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SandwichLookAndFeel lookAndFeel;

        // 100 x 60: the diameter is the smaller side and the knob stays centred.
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        slider.setLookAndFeel (&lookAndFeel);
        slider.setColour (juce::Slider::rotarySliderFillColourId, c.fill);
        slider.setEnabled (c.enabled);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5);   // the pointer stands at twelve o'clock
        slider.setBounds (0, 0, 100, 60);

        const ComponentSnapshot snapshot (slider);
        snapshot.saveForReview (juce::String ("Rotary ") + c.name);

        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (50, 30), c.centre));
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (50, 30 + 16), c.ring));   // between 15 and 18
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (50, 30 + 24), c.body));   // between 18 and 30
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (50 - 24, 30), c.body));
        // Radius 32 lies past R = 30, so the pixel stays transparent.
        EXPECT_EQ (snapshot.getPixel (50 - 32, 30).getAlpha(), 0);                            // outside the knob

        // The pointer runs from the rim to 0.6 R, 2 pixels wide, in the background colour.
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (50, 30 - 24), themeBackgroundColour));
        // Column 49 is also pointer, which confirms the 2-pixel width.
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (49, 30 - 24), themeBackgroundColour));
        // Radius 14 lies within 0.6 R = 18, where the pointer has stopped and the centre colour
        // shows.
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (50, 30 - 14), c.centre));

        slider.setLookAndFeel (nullptr);
    }
}

TEST (SandwichLookAndFeelForNonTransComboBoxSlider, ValueBoxHasItsBackgroundAndNoOutline)
{
    // The colour given to the constructor becomes the value box background.
    SandwichLookAndFeelForNonTransComboBoxSlider lookAndFeel (juce::Colour (0x80000000));
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    // A red outline is set on the slider, so the transparent outlines below show the box drops it.
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::red);

    // createSliderTextBox hands over ownership of the new label, which unique_ptr takes.
    std::unique_ptr<juce::Label> box (lookAndFeel.createSliderTextBox (slider));
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), juce::Colour (0x80000000));
    EXPECT_EQ (box->findColour (juce::Label::outlineColourId), juce::Colour (0x00000000));
    EXPECT_EQ (box->findColour (juce::TextEditor::outlineColourId), juce::Colour (0x00000000));
}

//==============================================================================
TEST (SandwichLookAndFeel, TextsTooWideForTheirControlAreDrawnWholeNotCut)
{
    // Each text needs more than its control's width even squeezed to 70 %, as at 200 %
    // zoom with the platform's wide fonts: it must still be drawn whole, smaller.
    SandwichLookAndFeel lookAndFeel;
    // Scale 2 raises the font caps, so each text needs more room than its control has.
    lookAndFeel.scaleFactor = 2.0f;

    juce::ComboBox combo;
    combo.addItem ("First Non-Zero", 1);
    combo.setSelectedId (1, juce::dontSendNotification);
    juce::Label label ({}, "Max Harmonics:");
    juce::TextButton textButton ("Flush buffer");
    juce::ToggleButton toggle ("Highlight Edges");

    // Each case holds a reference, so the controls above must outlive the loop.
    struct Case { juce::Component& control; juce::String text; int width, height; };
    const Case cases[] = {
        { combo, "First Non-Zero", 110, 36 },
        { label, "Max Harmonics:", 70, 36 },
        { textButton, "Flush buffer", 50, 40 },
        { toggle, "Highlight Edges", 110, 36 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        c.control.setLookAndFeel (&lookAndFeel);
        c.control.setBounds (0, 0, c.width, c.height);
        EXPECT_TRUE (DrawnTextRecorder (c.control).drewWhole (c.text));
        // Detached before the next case, and before the look-and-feel leaves scope.
        c.control.setLookAndFeel (nullptr);
    }
}
