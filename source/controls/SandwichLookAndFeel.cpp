/*
 * Defines the program's look-and-feel. The constructor maps the theme colours onto JUCE's colour
 * ids and colour scheme, and each font getter caps its font at a fixed size times scaleFactor. The
 * drawing overrides paint toggle buttons, combo boxes, labels and rotary knobs, with text fitted
 * through ShrinkToFitText.
 */
#include "SandwichLookAndFeel.h"

#include "ColourPalette.h"
#include "ShrinkToFitText.h"
#include "InscribedTriangle.h"

#include <juce_gui_extra/juce_gui_extra.h>

SandwichLookAndFeel::SandwichLookAndFeel()
{
    const auto transparent = juce::Colour (0x00000000);

    setColour (juce::TextButton::buttonColourId, themeButtonColour);
    setColour (juce::TextButton::buttonOnColourId, themeButtonOnColour);
    setColour (juce::ComboBox::buttonColourId, themeButtonColour);
    setColour (juce::ComboBox::backgroundColourId, themeButtonColour);
    setColour (juce::ComboBox::outlineColourId, transparent);
    setColour (juce::PopupMenu::backgroundColourId, themeButtonColour);
    setColour (juce::TextEditor::backgroundColourId, themeButtonColour);
    setColour (juce::TextEditor::outlineColourId, transparent);
    setColour (juce::ListBox::backgroundColourId, themeButtonColour);
    setColour (juce::Slider::textBoxOutlineColourId, transparent);
    setColour (juce::Slider::trackColourId, themeButtonOnColour);
    setColour (juce::Slider::backgroundColourId, themeButtonOnColour);
    setColour (juce::Slider::thumbColourId, juce::Colour (0xffffffff));
    setColour (juce::TreeView::backgroundColourId, themeButtonColour);
    setColour (juce::TreeView::selectedItemBackgroundColourId, themeButtonOnColour);
    setColour (juce::ColourSelector::backgroundColourId, themeBackgroundColour);

    // The scheme is changed in place, so widgets that read their colours from it pick up the theme
    // background.
    auto& scheme = getCurrentColourScheme();
    scheme.setUIColour (ColourScheme::UIColour::widgetBackground, themeBackgroundColour);
    scheme.setUIColour (ColourScheme::UIColour::windowBackground, themeBackgroundColour);

    setColour (juce::AlertWindow::backgroundColourId, themeBackgroundColour);
}

juce::Font SandwichLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The font is 0.6 of the height, capped at 16 times the zoom; e.g. a 24-pixel button at zoom 1
    // gets 14.4, and a 40-pixel one gets 16.
    return { juce::jmin (0.6f * (float) buttonHeight, 16.0f * scaleFactor) };
}

void SandwichLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // E.g. height 20 at zoom 1 gives font 15 and a 16.5-pixel square tick box, drawn 4 pixels in
    // and 1.75 from the top.
    const auto fontSize = juce::jmin (0.75f * (float) button.getHeight(), 15.0f * scaleFactor);
    const auto tickWidth = 1.1f * fontSize;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) / 2.0f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(),
                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));

    // Set after the colour, so a disabled button's text is drawn at half opacity.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // The text starts 10 pixels past the tick box and stops 2 pixels from the right edge.
    ShrinkToFitText::draw (g, button.getButtonText(),
                           button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 10)
                                                  .withTrimmedRight (2),
                           juce::Justification::centredLeft, juce::Font (fontSize));
}

void SandwichLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // JUCE's indents, with the text on one line.
    const auto font = getTextButtonFont (button, button.getHeight());
    // E.g. a 100 by 24 button at zoom 1 gives font 14.4, fontHeight 9, yIndent 4 and cornerSize
    // 12. Each side's indent is then 8, or 5 where that side is connected.
    const auto yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const auto cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));

    // The text colour follows the toggle state and drops to half alpha when the button is
    // disabled.
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                       .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    ShrinkToFitText::draw (g, button.getButtonText(),
                           { leftIndent, yIndent, button.getWidth() - leftIndent - rightIndent, button.getHeight() - 2 * yIndent },
                           juce::Justification::centred, font);
}

void SandwichLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                        int, int, int, int, juce::ComboBox& box)
{
    // Uses square corners inside a ChoicePropertyComponent and 3-pixel corners elsewhere.
    const auto cornerSize = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerSize);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    // Inset by half a pixel so the 1-pixel outline lands on whole pixels.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0),
                            cornerSize, 1.0f);

    // A downward equilateral triangle inscribed in a circle at the right end.
    const auto centre = juce::Point<float> ((float) (width - 10), (float) (height / 2));

    // The arrow fades to 0.2 alpha when the box is disabled.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    // The radius is height / 4.5, centred 10 pixels from the right. E.g. height 27 gives radius 6
    // at y 13, since the height is halved as an integer.
    g.fillPath (InscribedTriangle::create (centre, (float) height / 4.5f, InscribedTriangle::pointingDown));
}

juce::Font SandwichLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // The font is 0.85 of the box height, capped at 16 times the zoom.
    return { juce::jmin (0.85f * (float) box.getHeight(), 16.0f * scaleFactor) };
}

void SandwichLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The text stops 15 pixels from the right edge, where the arrow is drawn.
    label.setBounds (1, 1, box.getWidth() - 15, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

juce::Font SandwichLookAndFeel::getLabelFont (juce::Label& label)
{
    // The font is 0.8 of the height, capped at 16 times the zoom; e.g. a 30-pixel label at zoom 1
    // gets 16.
    return { juce::jmin (0.8f * (float) label.getHeight(), 16.0f * scaleFactor) };
}

void SandwichLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    ShrinkToFitText::drawLabel (g, label, getLabelFont (label));

    // The outline is drawn over the text, at half alpha when the label is disabled.
    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    g.drawRect (label.getLocalBounds());
}

void SandwichLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto centre = juce::Point<float> ((float) x + (float) width / 2.0f, (float) y + (float) height / 2.0f);
    const auto diameter = (float) juce::jmin (width, height);
    const auto radius = diameter / 2.0f;

    const auto disabledColour = themeTextColour.darker (0.4f);
    const auto enabled = slider.isEnabled();
    // A disabled knob draws both body and fill in the darkened text colour.
    const auto bodyColour = enabled ? themeTextColour : disabledColour;
    const auto fillColour = enabled ? slider.findColour (juce::Slider::rotarySliderFillColourId) : disabledColour;

    auto fillCircle = [&] (float circleDiameter, juce::Colour colour)
    {
        g.setColour (colour);
        g.fillEllipse (juce::Rectangle<float> (circleDiameter, circleDiameter).withCentre (centre));
    };

    fillCircle (diameter, bodyColour);

    // A transparent fill colour skips the inner rings. Otherwise a background ring at 0.6 of the
    // diameter frames a filled disc at 0.5.
    if (fillColour.getAlpha() != 0)
    {
        fillCircle (0.6f * diameter, themeBackgroundColour);
        fillCircle (0.5f * diameter, fillColour);
    }

    // JUCE's rotary angles count clockwise from 12 o'clock, while cos and sin start at 3 o'clock
    // with y pointing down, so a quarter turn is taken off.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle)
                     - juce::MathConstants<float>::halfPi;
    const auto direction = juce::Point<float> (std::cos (angle), std::sin (angle));

    g.setColour (themeBackgroundColour);
    // The pointer runs from the rim inward to 0.6 of the radius, in the background colour so it
    // shows against the body.
    g.drawLine ({ centre + direction * radius, centre + direction * (0.6f * radius) }, 2.0f);
}
