/*
 * Tests RotarySliderTypeA and the ParamController look-and-feel by laying out, rendering and
 * driving real components. Layout cases compare child bounds with hand-worked rectangles. The
 * drawing tests sample ComponentSnapshot pixels along circles or rows, and readScale turns one
 * circle of samples into a count of separate coloured runs and a covered share. Text, hover, frame
 * and lifetime tests follow, each building its own 80 x 100 knob, so no state passes between
 * tests.
 */
#include "controls/RotarySliderTypeA.h"
#include "controls/SandwichLookAndFeel.h"
#include "support/ComponentSnapshot.h"
#include "support/JuceAssertionLog.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
    // Returns the slider's first Label child, taken as the value box, or null when there is none,
    // so callers check before use.
    juce::Label* valueBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    // Takes the knob's first child as the caption; the dynamic_cast gives null if anything else
    // sits at index 0.
    juce::Label* captionOf (RotarySliderTypeA& knob)
    {
        return dynamic_cast<juce::Label*> (knob.getChildComponent (0));
    }
}

TEST (RotarySliderTypeA, LayoutOfCaptionKnobAndValueBox)
{
    struct Case
    {
        const char* name;
        juce::Array<float> proportions;
        int spacing;                    // margin and padding on every side
        juce::Rectangle<int> caption, slider, valueBox;   // the value box in the slider's pixels
    };

    // Default proportions split the 100-pixel height 25/50/25: the caption is 25 high, the slider
    // takes the other 75 from y 25, and the value box sits in its last 25 pixels, at y 50 in
    // slider coordinates. With spacing 2, margin and padding take 4 from each side, leaving 72 x
    // 92 split 23/46/23. Zero caption share gives 2/3 and 1/3 of 100, rounded to 67 and 33. Two
    // shares fall back to the default.
    const Case cases[] =
    {
        { "default",            {},                              0, { 0, 0, 80, 25 }, { 0, 25, 80, 75 }, { 0, 50, 80, 25 } },
        { "given three",        { 0.25f, 0.5f, 0.25f },          0, { 0, 0, 80, 25 }, { 0, 25, 80, 75 }, { 0, 50, 80, 25 } },
        { "no caption",         { 0.0f, 0.6666667f, 0.33333334f }, 0, { 0, 0, 80, 0 }, { 0, 0, 80, 100 }, { 0, 67, 80, 33 } },
        { "two given: default", { 0.5f, 0.5f },                  0, { 0, 0, 80, 25 }, { 0, 25, 80, 75 }, { 0, 50, 80, 25 } },
        { "margins",            {},                              2, { 4, 4, 72, 23 }, { 4, 27, 72, 69 }, { 0, 46, 72, 23 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::BorderSize<int> spacing (c.spacing);
        RotarySliderTypeA knob ("Gain", c.proportions, spacing, spacing);
        knob.setBounds (0, 0, 80, 100);

        EXPECT_EQ (captionOf (knob)->getBounds(), c.caption);
        EXPECT_EQ (knob.getSlider()->getBounds(), c.slider);

        auto* box = valueBoxOf (*knob.getSlider());
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getBounds(), c.valueBox);
        // The value box must accept typed values.
        EXPECT_FALSE (knob.getSlider()->isTextBoxEditable() == false);
        EXPECT_FLOAT_EQ (box->getFont().getHeight(), 15.0f);
    }
}

namespace
{
    /** Counts the separate runs of scale-coloured pixels met along a circle of the knob,
        from its start angle to its end angle, and the share of the samples that hit one. */
    struct ScaleReading
    {
        int runs = 0;
        double covered = 0.0;
    };

    ScaleReading readScale (const ComponentSnapshot& snapshot, juce::Point<float> centre, float radius, juce::Colour colour)
    {
        // The sweep covers 1.6 pi, from 1.2 pi to 2.8 pi, the angle range the pointer test also
        // uses.
        const auto start = 1.2f * juce::MathConstants<float>::pi;
        const auto end = 2.8f * juce::MathConstants<float>::pi;
        constexpr int samples = 2000;

        ScaleReading reading;
        bool inRun = false;
        int hits = 0;

        // i runs up to samples inclusive, so both end angles are sampled and the share divides by
        // samples + 1.
        for (int i = 0; i <= samples; ++i)
        {
            const auto p = centre.getPointOnCircumference (radius, start + (end - start) * (float) i / (float) samples);
            const auto hit = ComponentSnapshot::matches (snapshot.getPixel (p), colour, 40);

            // A run is counted only on a change from miss to hit, so a tick several samples wide
            // counts once; a hit on the very first sample starts a run too, since inRun begins
            // false.
            if (hit && ! inRun)
                ++reading.runs;

            inRun = hit;
            hits += hit ? 1 : 0;
        }

        reading.covered = (double) hits / (samples + 1);
        return reading;
    }
}

TEST (ParamController, TicksArcOrNothingByRangeAndInterval)
{
    // 80 x 100 knob, no caption spacing: knob area 80 x 50 at y 25, centre (40, 50), R = 25;
    // ticks run from 20 to 25, the arc lies on 20.
    struct Case { double min, max, interval; int ticks; bool arc; };

    // Up to 15 interval steps give steps + 1 ticks, e.g. 0 to 2 by 0.5 is 4 steps and 5 ticks. 16
    // or more steps (-24 to 24 by 0.5 is 96) give a continuous arc instead. A zero interval, or a
    // range under one step, gives neither.
    const Case cases[] =
    {
        { 0.0, 10.0, 1.0,   11, false },
        { 0.0, 15.0, 1.0,   16, false },
        { 0.0, 16.0, 1.0,    0, true },
        { 0.0, 1.0,  0.1,   11, false },   // (1 - 0) / 0.1 rounds to 10 steps
        { 0.0, 2.0,  0.5,    5, false },
        { -24.0, 24.0, 0.5,  0, true },
        { 0.0, 1.0,  0.0,    0, false },   // continuous
        { 0.0, 0.4,  1.0,    0, false },   // shorter than half an interval
        { 0.0, 1.0,  1.0,    2, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.min) + " to " + std::to_string (c.max) + " by " + std::to_string (c.interval));
        RotarySliderTypeA knob ("", {}, {}, {});
        knob.setBounds (0, 0, 80, 100);
        auto* slider = knob.getSlider();
        slider->setRange (c.min, c.max, c.interval);
        slider->setValue (c.min);

        // The scale is read in the outline colour brightened by 0.4; the assert keeps that colour
        // apart from the thumb's, so the pointer is never read as scale.
        const auto scaleColour = slider->findColour (juce::Slider::rotarySliderOutlineColourId).brighter (0.4f);
        ASSERT_NE (scaleColour, slider->findColour (juce::Slider::thumbColourId));

        const ComponentSnapshot snapshot (knob);
        snapshot.saveForReview ("Knob " + juce::String (c.max - c.min) + " by " + juce::String (c.interval));

        // Radius 22.5 lies between the ticks' 20 and 25, clear of the arc on 20.
        const auto ticks = readScale (snapshot, { 40.0f, 50.0f }, 22.5f, scaleColour);
        const auto arc = readScale (snapshot, { 40.0f, 50.0f }, 20.0f, scaleColour);

        EXPECT_EQ (ticks.runs, c.ticks);

        // With ticks the arc's share goes unchecked, since ticks starting at radius 20 would be
        // counted on that circle too.
        if (c.arc)
            EXPECT_GT (arc.covered, 0.97);
        else if (c.ticks == 0)
            EXPECT_EQ (arc.covered, 0.0);
    }
}

TEST (ParamController, PointerRunsFromTheCentreAtTheValuesAngle)
{
    // The value's proportion picks the angle between 1.2 pi and 2.8 pi; the pointer
    // reaches 0.8 R = 20 in the thumb colour.
    struct Case { double value; float angle; };

    // The angle is 1.2 + value x 1.6 pi: value 0.5 gives 1.2 + 0.8 = 2.0 pi.
    for (const auto& c : { Case { 0.0, 1.2f }, Case { 0.5, 2.0f }, Case { 1.0, 2.8f } })
    {
        RotarySliderTypeA knob ("", {}, {}, {});
        knob.setBounds (0, 0, 80, 100);
        auto* slider = knob.getSlider();
        slider->setRange (0.0, 1.0);
        slider->setValue (c.value);

        const ComponentSnapshot snapshot (knob);
        const auto thumb = slider->findColour (juce::Slider::thumbColourId);
        const juce::Point<float> centre (40.0f, 50.0f);
        const auto angle = c.angle * juce::MathConstants<float>::pi;

        // Radii 3, 10 and 17 all lie within the pointer's reach of 20, so each must hit the thumb
        // colour.
        for (float r : { 3.0f, 10.0f, 17.0f })
            EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (centre.getPointOnCircumference (r, angle)), thumb, 40))
                << "value " << c.value << " radius " << r;

        // One radian off the value's angle, at radius 10, must not be thumb colour, so the pointer
        // is a line and not a filled wedge.
        EXPECT_FALSE (ComponentSnapshot::matches (snapshot.getPixel (centre.getPointOnCircumference (10.0f, angle + 1.0f)), thumb, 40));
    }
}

TEST (RotarySliderTypeA, ValueTextWithConverterOrDecimalsAndSuffix)
{
    RotarySliderTypeA knob ("", {}, {}, {});
    knob.setBounds (0, 0, 80, 100);
    auto* slider = knob.getSlider();
    slider->setRange (0.0, 10.0);
    slider->setNumDecimalPlacesToDisplay (2);
    slider->setTextValueSuffix (" Hz");
    slider->setValue (3.14159);

    // Without converters the text uses the set decimal places plus the suffix, so 3.14159 shows as
    // "3.14 Hz", and parsing reads past the suffix.
    EXPECT_EQ (slider->getTextFromValue (3.14159), "3.14 Hz");
    EXPECT_EQ (valueBoxOf (*slider)->getText(), "3.14 Hz");
    EXPECT_DOUBLE_EQ (slider->getValueFromText ("2.5 Hz"), 2.5);

    // Once both converters are set they replace decimals and suffix; updateText makes the value
    // box pick up the new text at once.
    slider->valueToText = [] (double value) { return "~" + juce::String (juce::roundToInt (value)); };
    slider->textToValue = [] (const juce::String& text) { return text.removeCharacters ("~").getDoubleValue() / 2.0; };
    slider->updateText();

    EXPECT_EQ (slider->getTextFromValue (3.14159), "~3");    // exactly the converter's text, no suffix
    EXPECT_EQ (valueBoxOf (*slider)->getText(), "~3");
    // "~9" parses to 9 and is halved to 4.5, which shows textToValue is used as given.
    EXPECT_DOUBLE_EQ (slider->getValueFromText ("~9"), 4.5);
}

TEST (RotarySliderTypeA, HoverOfTheKnobReachesTheOwner)
{
    RotarySliderTypeA knob ("", {}, {}, {});
    knob.setBounds (0, 0, 80, 100);
    std::vector<bool> reports;

    SyntheticMouse mouse (*knob.getSlider());
    // Enter and exit before onMouseEnterExit is set must not produce reports later; only the
    // second pair may reach the vector.
    mouse.enter ({ 40, 20 });   // without a callback: nothing to report
    mouse.exit ({ 40, 120 });

    knob.onMouseEnterExit = [&] (bool entered) { reports.push_back (entered); };
    mouse.enter ({ 40, 20 });
    mouse.exit ({ 40, 120 });

    EXPECT_EQ (reports, (std::vector<bool> { true, false }));
}

TEST (RotarySliderTypeA, FrameOnlyWhenAsked)
{
    const juce::BorderSize<int> margin (3), padding (0);

    for (bool frame : { false, true })
    {
        RotarySliderTypeA knob ("", {}, margin, padding);
        knob.drawFrame = frame;
        knob.setBounds (0, 0, 80, 100);
        const ComponentSnapshot snapshot (knob);

        // The frame's left side runs along x = 3 at half-pixel cover; the margin stays empty.
        EXPECT_EQ (snapshot.getPixel (3, 50).getAlpha() > 0, frame);
        // Pixel x 1 lies inside the 3-pixel margin, which stays transparent with or without a
        // frame.
        EXPECT_EQ (snapshot.getPixel (1, 50).getAlpha(), 0);
    }
}

TEST (RotarySliderTypeA, ReleasesItsLookAndFeelInsideAnEditorInAnyOrder)
{
    if (! JuceAssertionLog::assertionsAreReported)
        GTEST_SKIP() << "JUCE reports failed assertions in debug builds only";

    // Covers the knob deleted before its parent and the knob still attached when the parent goes;
    // the parent's look-and-feel is cleared first in both.
    for (bool knobFirst : { true, false })
    {
        JuceAssertionLog assertions;
        {
            auto editorLookAndFeel = std::make_unique<SandwichLookAndFeel>();
            auto editor = std::make_unique<juce::Component>();
            editor->setLookAndFeel (editorLookAndFeel.get());
            auto knob = std::make_unique<RotarySliderTypeA> ("Gain", juce::Array<float>(), juce::BorderSize<int>(),
                                                             juce::BorderSize<int>());
            editor->addAndMakeVisible (*knob);
            knob->setBounds (0, 0, 80, 100);

            if (knobFirst)
                knob.reset();

            editor->setLookAndFeel (nullptr);
            editorLookAndFeel.reset();
            editor.reset();
        }

        EXPECT_TRUE (assertions.getFailuresIn ("juce_LookAndFeel.cpp").isEmpty()) << knobFirst;
    }
}

TEST (ParamController, LinearSliderDrawsATrackAndANarrowThumb)
{
    ParamController lookAndFeel;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lookAndFeel);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5);
    // Width 101 puts value 0.5 on column 50, the exact middle, where the thumb is read.
    slider.setBounds (0, 0, 101, 20);

    const ComponentSnapshot snapshot (slider);
    const auto thumb = ComponentSnapshot::near (slider.findColour (juce::Slider::thumbColourId), 2);
    const auto track = ComponentSnapshot::near (slider.findColour (juce::Slider::backgroundColourId), 2);

    // The thumb: 3 wide and 10 high around the middle; the track 3 high across the slider.
    EXPECT_NEAR (snapshot.count ({ 0, 10, 101, 1 }, thumb), 3, 1);
    EXPECT_NEAR (snapshot.count ({ 50, 0, 1, 20 }, thumb), 10, 1);
    EXPECT_NEAR (snapshot.count ({ 20, 0, 1, 20 }, track), 3, 1);

    // Detaches the slider so it never holds a pointer to the look-and-feel after that is
    // destroyed.
    slider.setLookAndFeel (nullptr);
}
