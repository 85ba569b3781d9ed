/*
 * Draws one line of text so that it fits its box without being cut. fontFor first works out how
 * far the font must shrink so that the text fits once squeezed sideways by at most
 * minimumHorizontalScale. draw then lets JUCE's fitted text do the squeeze on a single line.
 * drawLabel applies the same steps inside a label's bordered text area.
 */
#include "ShrinkToFitText.h"

juce::Font ShrinkToFitText::fontFor (const juce::String& text, int width, juce::Font font)
{
    // The width the text still needs at the strongest allowed squeeze. For example, text 200 px
    // wide in a box 100 px wide needs 140 px, so the height is scaled by 0.98 × 100 / 140 = 0.7,
    // and a 20 px font becomes 14 px.
    const auto needed = font.getStringWidthFloat (text) * minimumHorizontalScale;

    // A little room to spare, so that rounding in the layout never brings the ellipsis back.
    if (width > 0 && needed > (float) width)
        font.setHeight (font.getHeight() * 0.98f * (float) width / needed);

    return font;
}

void ShrinkToFitText::draw (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                            juce::Justification justification, juce::Font font)
{
    // Nothing to draw in an empty area, and no font to compute for empty text.
    if (area.isEmpty() || text.isEmpty())
        return;

    g.setFont (fontFor (text, area.getWidth(), font));
    g.drawFittedText (text, area, justification, 1, minimumHorizontalScale);
}

void ShrinkToFitText::drawLabel (juce::Graphics& g, juce::Label& label, juce::Font font)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the label is being edited, its text editor shows the text, so only the background is
    // painted.
    if (label.isBeingEdited())
        return;

    const auto textArea = label.getLookAndFeel().getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());

    // A disabled label draws its text at half opacity.
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    draw (g, label.getText(), textArea, label.getJustificationType(), font);
}
