/*
 * Draws the knob's look. A linear slider is a 3-pixel track with a small rectangular thumb, and a
 * rotary slider is a pointer from the centre inside a tick or arc scale. The value box is placed
 * at its given size, label text goes through ShrinkToFitText, and the layout works with a thumb
 * radius of 0.
 */
#include "ParamController.h"

#include "ShrinkToFitText.h"

void ParamController::drawLabel (juce::Graphics& g, juce::Label& label)
{
    ShrinkToFitText::drawLabel (g, label, getLabelFont (label));
}

void ParamController::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Every horizontal style, the bar included, runs the track left to right through the vertical
    // centre. All other styles run it bottom to top through the horizontal centre.
    const auto horizontal = style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar
                         || style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal;
    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat();

    const auto track = horizontal ? juce::Line<float> (area.getX(), area.getCentreY(), area.getRight(), area.getCentreY())
                                  : juce::Line<float> (area.getCentreX(), area.getBottom(), area.getCentreX(), area.getY());
    juce::Path trackPath;
    trackPath.startNewSubPath (track.getStart());
    trackPath.lineTo (track.getEnd());

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    g.strokePath (trackPath, { 3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });

    // For linear sliders sliderPos is already a pixel position along the track, so it is used
    // directly as the x or y.
    const auto thumbCentre = horizontal ? juce::Point<float> (sliderPos, area.getCentreY())
                                        : juce::Point<float> (area.getCentreX(), sliderPos);

    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillRect (juce::Rectangle<float> (3.0f, 10.0f).withCentre (thumbCentre));
}

void ParamController::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Negative sizes are clamped to 0 so the radius never goes negative.
    const auto w = (float) juce::jmax (width, 0);
    const auto h = (float) juce::jmax (height, 0);
    const auto centre = juce::Point<float> ((float) x + w / 2.0f, (float) y + h / 2.0f);
    const auto radius = juce::jmin (w, h) / 2.0f;
    // The pointer and the inner ends of the ticks reach 0.8 of the radius, and the ticks run from
    // there to the rim.
    const auto innerRadius = 0.8f * radius;

    const auto scaleColour = slider.findColour (juce::Slider::rotarySliderOutlineColourId).brighter (0.4f);
    const auto range = slider.getRange();
    const auto interval = slider.getInterval();

    // A continuous slider has no scale.
    if (interval > 0.0)
    {
        // Counts the steps between the ends; e.g. a range of 0 to 10 with interval 0.5 gives 20
        // steps, which is 21 positions.
        const auto steps = (int) std::round (range.getLength() / interval);

        // More than 16 positions, such as the 21 above, are drawn as a single arc at the inner
        // radius from the start angle to the end angle.
        if (steps + 1 > maxTicks)
        {
            juce::Path arc;
            arc.addCentredArc (centre.x, centre.y, innerRadius, innerRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
            g.setColour (scaleColour);
            g.strokePath (arc, { 3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
        }
        else if (steps >= 1)
        {
            // With 1 to 16 steps there is one tick per position; e.g. 0 to 4 at interval 1 gives 5
            // ticks. A range shorter than half an interval rounds to 0 steps and draws no scale.
            juce::Path ticks;

            for (int i = 0; i <= steps; ++i)
            {
                // Ticks are spaced evenly, so tick 0 sits at the start angle and the last tick at
                // the end angle.
                const auto angle = rotaryStartAngle + (float) i * (rotaryEndAngle - rotaryStartAngle) / (float) steps;
                ticks.startNewSubPath (centre.getPointOnCircumference (innerRadius, angle));
                ticks.lineTo (centre.getPointOnCircumference (radius, angle));
            }

            g.setColour (scaleColour);
            g.strokePath (ticks, { 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
        }
    }

    // For rotary sliders sliderPos is a proportion from 0 to 1, so the pointer sweeps the same
    // angles as the scale.
    const auto pointerAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    juce::Path pointer;
    pointer.startNewSubPath (centre);
    pointer.lineTo (centre.getPointOnCircumference (innerRadius, pointerAngle));

    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.strokePath (pointer, { 3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
}

juce::Label* ParamController::createSliderTextBox (juce::Slider& slider)
{
    // JUCE builds the editable box, and only its font is changed here, fixed at 15 pixels whatever
    // the slider's size.
    auto* box = juce::LookAndFeel_V4::createSliderTextBox (slider);
    box->setFont (juce::Font (15.0f));
    return box;
}

juce::Slider::SliderLayout ParamController::getSliderLayout (juce::Slider& slider)
{
    // As JUCE's layout, except that the value box keeps the size it was given.
    const auto bounds = slider.getLocalBounds();
    const auto position = slider.getTextBoxPosition();
    const auto boxWidth = slider.getTextBoxWidth();
    const auto boxHeight = slider.getTextBoxHeight();

    juce::Slider::SliderLayout layout;

    if (position != juce::Slider::NoTextBox)
    {
        if (slider.isBar())
        {
            layout.textBoxBounds = bounds;
        }
        else
        {
            // A box on the left or right hugs that edge, and otherwise it is centred. E.g. width
            // 100 and box width 60 below gives x 20, with y equal to the height minus the box
            // height.
            const auto boxX = position == juce::Slider::TextBoxLeft  ? 0
                            : position == juce::Slider::TextBoxRight ? bounds.getWidth() - boxWidth
                                                                     : (bounds.getWidth() - boxWidth) / 2;
            const auto boxY = position == juce::Slider::TextBoxAbove ? 0
                            : position == juce::Slider::TextBoxBelow ? bounds.getHeight() - boxHeight
                                                                     : (bounds.getHeight() - boxHeight) / 2;
            layout.textBoxBounds = { boxX, boxY, boxWidth, boxHeight };
        }
    }

    layout.sliderBounds = bounds;

    if (slider.isBar())
    {
        layout.sliderBounds.reduce (1, 1);
    }
    else
    {
        switch (position)
        {
            case juce::Slider::TextBoxLeft:   layout.sliderBounds.removeFromLeft (boxWidth);    break;
            case juce::Slider::TextBoxRight:  layout.sliderBounds.removeFromRight (boxWidth);   break;
            case juce::Slider::TextBoxAbove:  layout.sliderBounds.removeFromTop (boxHeight);    break;
            case juce::Slider::TextBoxBelow:  layout.sliderBounds.removeFromBottom (boxHeight); break;
            case juce::Slider::NoTextBox:     break;
        }

        // This class returns 0 here, so the reductions below leave the bounds unchanged unless a
        // subclass gives a radius.
        const auto thumbRadius = getSliderThumbRadius (slider);

        if (slider.isHorizontal())
            layout.sliderBounds.reduce (thumbRadius, 0);
        else if (slider.isVertical())
            layout.sliderBounds.reduce (0, thumbRadius);
    }

    return layout;
}
