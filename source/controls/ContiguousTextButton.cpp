/*
 * Draws each text cell in two steps. First it paints a fill chosen by state and hover, clipped to
 * the cell's outline. Then it draws the cell's text, shrunk to fit, in a font from the
 * look-and-feel.
 */
#include "ContiguousTextButton.h"

#include "ShrinkToFitText.h"

ContiguousTextButton::ContiguousTextButton (bool togglesState, int columns, int rows,
                                            const juce::StringArray& cellTexts, float radius)
    : ConitguousButton (togglesState, columns, rows, radius),
      texts (cellTexts)
{
}

void ContiguousTextButton::drawCell (int state, bool enabled, bool mouseOver, bool, int col, int row,
                                     juce::Graphics& g, const juce::Path& cellShape,
                                     const juce::Rectangle<float>& cellBounds)
{
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (cellShape);

    auto& lf = getLookAndFeel();
    const auto offColour = lf.findColour (juce::TextButton::buttonColourId);
    auto fill = offColour;

    // A disabled cell keeps the off colour whatever its state or hover, and its text is dimmed.
    if (enabled)
    {
        if (clickTogglesState && state == 1)
            fill = lf.findColour (juce::TextButton::buttonOnColourId);

        if (mouseOver)
            fill = fill.brighter (0.1f);
    }

    g.setColour (fill);
    g.fillPath (cellShape);

    // Sizing the probe to the cell lets getTextButtonFont answer for a button of that size.
    fontProbe.setSize ((int) cellBounds.getWidth(), (int) cellBounds.getHeight());
    g.setColour (enabled ? juce::Colours::white : offColour.brighter (0.4f));
    // StringArray gives an empty string for a cell beyond the texts.
    ShrinkToFitText::draw (g, texts[indexOf (col, row)], cellBounds.toNearestInt(), juce::Justification::centred,
                           lf.getTextButtonFont (fontProbe, fontProbe.getHeight()));
}
