/*
 * Tests controls that report hover through MouseEnterExitCallback, the geometry of
 * SlideToggleButton, LabelClickable's button flag, and Badge drawing. The hover tests run over one
 * table of factories, so every listed control is built fresh, sized, shown and then driven by a
 * synthetic mouse. callbackOf casts each control to MouseEnterExitCallback to reach its
 * onMouseEnterExit handler. The drawing tests render snapshots and check pixel colours, counts and
 * bounds against geometry worked out in their comments.
 */
#include "controls/Badge.h"
#include "controls/ComboBoxEx.h"
#include "controls/LabelClickable.h"
#include "controls/SlideToggleButton.h"
#include "controls/SliderEx.h"
#include "controls/TextEditorEx.h"
#include "controls/ToggleButtonEx.h"
#include "support/ComponentSnapshot.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
    struct HoverControl
    {
        const char* name;
        // A factory rather than an instance, so each test gets a new control with no earlier mouse
        // state.
        std::function<std::unique_ptr<juce::Component>()> create;
    };

    const HoverControl hoverControls[] =
    {
        { "SliderEx",          [] { return std::make_unique<SliderEx>(); } },
        { "ComboBoxEx",        [] { return std::make_unique<ComboBoxEx>(); } },
        { "ToggleButtonEx",    [] { return std::make_unique<ToggleButtonEx> ("toggle"); } },
        { "TextEditorEx",      [] { return std::make_unique<TextEditorEx>(); } },
        { "SlideToggleButton", [] { return std::make_unique<SlideToggleButton>(); } },
        { "Badge",             [] { return std::make_unique<Badge> ("text", juce::Colours::red, juce::Colours::white); } },
    };

    MouseEnterExitCallback& callbackOf (juce::Component& control)
    {
        // Every entry in hoverControls must derive from MouseEnterExitCallback; otherwise the
        // jassert fires and a null pointer is dereferenced.
        auto* callback = dynamic_cast<MouseEnterExitCallback*> (&control);
        jassert (callback != nullptr);
        return *callback;
    }
}

// The move inside the control must not add a report, so exactly one true on entry and one false on
// exit are expected.
TEST (HoverControls, ReportTrueOnEnterAndFalseOnExit)
{
    for (const auto& control : hoverControls)
    {
        SCOPED_TRACE (control.name);
        auto component = control.create();
        component->setBounds (0, 0, 60, 20);
        component->setVisible (true);

        std::vector<bool> reports;
        callbackOf (*component).onMouseEnterExit = [&] (bool entered) { reports.push_back (entered); };

        SyntheticMouse mouse (*component);
        mouse.enter ({ 5, 5 });
        mouse.move ({ 6, 6 });
        mouse.exit ({ 70, 5 });

        EXPECT_EQ (reports, (std::vector<bool> { true, false }));
    }
}

TEST (HoverControls, WithoutACallbackTheControlStillHandlesTheMouse)
{
    for (const auto& control : hoverControls)
    {
        SCOPED_TRACE (control.name);
        auto component = control.create();
        component->setBounds (0, 0, 60, 20);
        component->setVisible (true);

        SyntheticMouse mouse (*component);
        mouse.enter ({ 5, 5 });

        // Only button controls have a state to check here. The other controls only need to handle
        // enter and exit with onMouseEnterExit unset.
        if (auto* button = dynamic_cast<juce::Button*> (component.get()))
            EXPECT_EQ (button->getState(), juce::Button::buttonOver);

        mouse.exit ({ 70, 5 });

        if (auto* button = dynamic_cast<juce::Button*> (component.get()))
            EXPECT_EQ (button->getState(), juce::Button::buttonNormal);
    }
}

TEST (SlideToggleButton, TrackKnobAndTextArea)
{
    // 60 x 20: knob diameter 17 at (50, 10) when on and (10, 10) when off.
    // The text area is (15, 0, 25, 20) when on and (20, 0, 25, 20) when off.
    struct Case { bool on; juce::Colour track; float knobCentreX; juce::Point<float> trackSpot; int textX; };

    const Case cases[] =
    {
        { true,  juce::Colour (SlideToggleButton::onTrackColour),  50.0f, { 5.0f, 10.0f },  15 },
        { false, juce::Colour (SlideToggleButton::offTrackColour), 10.0f, { 55.0f, 10.0f }, 20 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.on ? "on" : "off");
        SlideToggleButton button;
        button.setToggleState (c.on, juce::dontSendNotification);
        button.setBounds (0, 0, 60, 20);

        // Whatever colour the context holds, the off track is black and the on track green.
        const ComponentSnapshot snapshot (button, juce::Colours::magenta);
        snapshot.saveForReview (c.on ? "SlideToggleButtonOn" : "SlideToggleButtonOff");

        // Fixes the two track colours to opaque green and opaque black. The magenta context colour
        // passed to the snapshot shows the track does not take its colour from the context.
        EXPECT_EQ (c.track, c.on ? juce::Colour (0xff008000) : juce::Colour (0xff000000));
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (c.trackSpot), c.track));

        // A 20x20 box around the knob centre. Its middle row and middle column should each hold
        // about 17 white pixels, the knob's diameter.
        const auto knob = juce::Rectangle<int> ((int) c.knobCentreX - 10, 0, 20, 20);
        const auto white = ComponentSnapshot::near (juce::Colours::white, 8);
        const auto knobRow = snapshot.count (knob.withY (10).withHeight (1), white);
        const auto knobColumn = snapshot.count (knob.withX ((int) c.knobCentreX).withWidth (1), white);
        EXPECT_NEAR (knobRow, 17, 1);
        EXPECT_NEAR (knobColumn, 17, 1);
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (c.knobCentreX, 10.0f), juce::Colours::white));

        // Beside the knob, light pixels only inside the text area (glyph edges may spill over by a pixel).
        const auto light = [] (juce::Colour p) { return p.getAlpha() > 128 && p.getSaturation() < 0.3f && p.getBrightness() > 0.6f; };
        const auto textArea = juce::Rectangle<int> (c.textX, 0, 25, 20);
        // The part of the button not under the knob: the left 20 pixels are trimmed when off, and
        // the right 20 when on.
        const auto besideKnob = juce::Rectangle<int> (0, 0, 60, 20).withTrimmedLeft (c.on ? 0 : 20)
                                                                   .withTrimmedRight (c.on ? 20 : 0);
        EXPECT_GT (snapshot.count (textArea, light), 10);
        // Subtracting the light pixels in the text area, widened by one pixel, from those beside
        // the knob must leave none. So text appears nowhere else beside the knob.
        EXPECT_EQ (snapshot.count (besideKnob, light) - snapshot.count (textArea.expanded (1, 0), light), 0);

        // The track's rounded ends leave the corners empty.
        EXPECT_EQ (snapshot.getPixel (0, 0).getAlpha(), 0);
        // The bottom-right pixel (59, 19) mirrors the top-left check.
        EXPECT_EQ (snapshot.getPixel (59, 19).getAlpha(), 0);
    }
}

TEST (SlideToggleButton, NarrowButtonShowsNoText)
{
    // At most 1.75 x its height wide: the text area has no width, the track and knob remain.
    SlideToggleButton button;
    // 35 is exactly 1.75 x 20, so the text area gets no width.
    button.setBounds (0, 0, 35, 20);
    const ComponentSnapshot snapshot (button);

    const auto white = ComponentSnapshot::near (juce::Colours::white, 8);
    // Right of the knob, x from 19 to 34, no white pixels appear, because no text is drawn there.
    EXPECT_EQ (snapshot.count ({ 19, 0, 16, 20 }, white), 0);
    // The off knob on the left still spans about 17 white pixels along row 10.
    EXPECT_NEAR (snapshot.count ({ 0, 10, 19, 1 }, white), 17, 1);
}

// onClick receives true for a left press with or without Shift, and false for a right or middle
// press. Each click is reported exactly once.
TEST (LabelClickable, ReportsWhetherTheLeftButtonWasPressed)
{
    struct Case { juce::ModifierKeys mods; bool expected; };

    const Case cases[] =
    {
        { juce::ModifierKeys (SyntheticMouse::left), true },
        { juce::ModifierKeys (SyntheticMouse::left | juce::ModifierKeys::shiftModifier), true },
        { juce::ModifierKeys (SyntheticMouse::right), false },
        { juce::ModifierKeys (SyntheticMouse::middle), false },
    };

    for (const auto& c : cases)
    {
        LabelClickable label;
        label.setBounds (0, 0, 50, 20);
        std::vector<bool> reports;
        label.onClick = [&] (bool isLeftButton) { reports.push_back (isLeftButton); };

        SyntheticMouse (label).click ({ 10, 10 }, c.mods);
        EXPECT_EQ (reports, std::vector<bool> { c.expected }) << "modifiers " << c.mods.getRawFlags();
    }

    LabelClickable withoutCallback;
    // A click with onClick unset; the test only requires that it completes.
    SyntheticMouse (withoutCallback).click ({ 1, 1 });
}

TEST (Badge, DrawsItsRoundedBoxInItsBackgroundColour)
{
    Badge badge ({}, juce::Colour (0xff336699), juce::Colours::white);
    badge.setBounds (0, 0, 80, 20);

    const ComponentSnapshot filled (badge);
    // The centre pixel shows the background colour.
    EXPECT_TRUE (ComponentSnapshot::matches (filled.getPixel (40, 10), juce::Colour (0xff336699)));
    EXPECT_LT (filled.getPixel (0, 0).getAlpha(), 255);   // corner size 2

    badge.backgroundColour = juce::Colour (0x00000000);
    // With a fully transparent background and empty text, nothing is painted at all.
    EXPECT_TRUE (ComponentSnapshot (badge).boundsOf (ComponentSnapshot::painted).isEmpty());
}
