/*
 * Draws a text radio grid. Each cell is filled with the on or off button colour by its state, and
 * its text is drawn in white.
 */
#include "ContiguousTextRadioButton.h"

#include "ShrinkToFitText.h"

ContiguousTextRadioButton::ContiguousTextRadioButton (int columns, int rows, const juce::StringArray& cellTexts,
                                                      int selCol, int selRow, float radius, bool deselectable)
    : ContiguousRadioButton (columns, rows, radius, deselectable),
      texts (cellTexts)
{
    // The base constructor leaves every state at 0, so even with allowDeselect the flip sets this
    // cell to 1.
    selectCell (selCol, selRow);
}

void ContiguousTextRadioButton::drawCell (int state, bool enabled, bool, bool, int col, int row,
                                          juce::Graphics& g, const juce::Path& cellShape,
                                          const juce::Rectangle<float>& cellBounds)
{
    // A disabled cell is left undrawn: no fill and no text.
    if (! enabled)
        return;

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (cellShape);

    auto& lf = getLookAndFeel();
    g.setColour (lf.findColour (state == 0 ? juce::TextButton::buttonColourId
                                                    : juce::TextButton::buttonOnColourId));
    g.fillPath (cellShape);

    // Sized to the cell so the look-and-feel picks the font for a button of that size.
    fontProbe.setSize ((int) cellBounds.getWidth(), (int) cellBounds.getHeight());
    g.setColour (juce::Colours::white);
    ShrinkToFitText::draw (g, texts[indexOf (col, row)], cellBounds.toNearestInt(), juce::Justification::centred,
                           lf.getTextButtonFont (fontProbe, fontProbe.getHeight()));
}
