/*
 * Paints the window's background panels and, for a post instance, the signal-flow diagram, and
 * handles the mouse on three hotspots: the output switch, the input switch and the generator
 * symbol. All geometry is written in 100 % design coordinates and multiplied by the window's zoom
 * where it is used. applyAnalysisMode decides which hotspots respond, and a click changes the
 * settings record shared with the owner and repaints the window. The output menu goes through the
 * replaceable launchOutputMenu, the input switch through publishInputSwitch and the generator
 * through onGeneratorSymbolClicked, each only when set.
 */
#include "SignalFlowDiagram.h"

#include "controls/ColourPalette.h"
#include "controls/ShrinkToFitText.h"
#include "controls/VerticalText.h"
#include "controls/ZoomLookup.h"
#include "resources/NotAllowedCursor.h"

SignalFlowDiagram::SignalFlowDiagram (SandwichParameterForSerialization& settingsToShow, juce::Component& windowToDrawIn,
                                      SpotHelpViewIF* spotHelpPanel)
    : settings (settingsToShow),
      window (windowToDrawIn),
      spotHelp (spotHelpPanel),
      notAllowedCursor (NotAllowedCursor::create())
{
    // The default launcher opens the menu asynchronously at a 1 × 1 target under the pointer and
    // passes the chosen id, or 0 if dismissed, to itemChosen.
    launchOutputMenu = [] (const juce::PopupMenu& menu, juce::Point<int> screenPosition, std::function<void (int)> itemChosen)
    {
        auto shown = menu;
        shown.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ screenPosition.x, screenPosition.y, 1, 1 }),
                             std::move (itemChosen));
    };
}

float SignalFlowDiagram::getZoom() const
{
    // The window is usually the model itself, which a parent search would skip.
    if (auto* model = dynamic_cast<CommonBarModel*> (&window))
        return ZoomLookup::zoomOf (model);

    return ZoomLookup::getZoom (window);
}

ParameterSharedBetweenBeforeAndAfter& SignalFlowDiagram::getModeRecord() const
{
    return settings.currentModeRecord().sharedParameters;
}

//==============================================================================
void SignalFlowDiagram::applyAnalysisMode (int mode)
{
    // Only the spectrum and oscilloscope modes use both switches; the dynamics test needs just the
    // generator, and every other mode disables all three hotspots.
    const auto scopeOrSpectrum = mode == analysisModeSpectrum || mode == analysisModeOscilloscope;

    inputSwitchEnabled = scopeOrSpectrum;
    outputSwitchEnabled = scopeOrSpectrum;
    generatorBoxEnabled = scopeOrSpectrum || mode == analysisModeDynamicsTest;
}

// Centres are in design coordinates and callers scale them by the zoom; Hotspot::none yields the
// origin.
juce::Point<float> SignalFlowDiagram::getHotspotCentre (Hotspot spot)
{
    switch (spot)
    {
        case Hotspot::outputSwitch:     return { (float) switchX, 351.5f };
        case Hotspot::inputSwitch:      return { (float) switchX, (float) inputPivotY - 7.5f };
        case Hotspot::generatorSymbol:  return { (float) generatorX, 104.0f };
        case Hotspot::none:             break;
    }

    return {};
}

SignalFlowDiagram::Hotspot SignalFlowDiagram::hitTest (juce::Point<float> position) const
{
    const auto zoom = getZoom();

    // The hotspots are tried in this order and the first circle holding the point wins; the radius
    // scales with the centre, so at zoom 2 each circle doubles.
    for (auto spot : { Hotspot::outputSwitch, Hotspot::inputSwitch, Hotspot::generatorSymbol })
        if (position.getDistanceFrom (getHotspotCentre (spot) * zoom) < hotspotRadius * zoom)
            return spot;

    return Hotspot::none;
}

bool SignalFlowDiagram::isEnabled (Hotspot spot) const
{
    switch (spot)
    {
        case Hotspot::outputSwitch:     return outputSwitchEnabled;
        case Hotspot::inputSwitch:      return inputSwitchEnabled;
        case Hotspot::generatorSymbol:  return generatorBoxEnabled;
        case Hotspot::none:             break;
    }

    return false;
}

juce::String SignalFlowDiagram::getHelpText (Hotspot spot) const
{
    switch (spot)
    {
        case Hotspot::outputSwitch:
            // The output switch's text follows the current mix mode; an unknown mode gives empty
            // text, which mouseMove treats as nothing to show.
            switch ((int) settings.outMixMode)
            {
                case outMixSelect:
                    return "Output switch : select bypassed or processed signal for output. You can use this switch to compare "
                           "the bypassed and processed signals. It is good to compare with level matched state. You can choose "
                           "other output switching : select or mix from context menu.";
                case outMixDifference:
                    return "Output is the difference between the bypassed and processed signals. You can choose other output "
                           "switching : select or mix from context menu.";
                case outMixMix:
                    return "Output is the mix of the bypassed and processed signals. You can choose other output switching : "
                           "select or difference from context menu.";
                default:
                    return {};
            }

        case Hotspot::inputSwitch:      return "Input Switch : Switch between input data and signal generator.";
        case Hotspot::generatorSymbol:  return "Edit signal generator.";
        case Hotspot::none:             break;
    }

    return {};
}

//==============================================================================
void SignalFlowDiagram::mouseMove (const juce::MouseEvent& e)
{
    // A pre instance shows only the usage text, so it has no hotspots.
    if (! isPost())
        return;

    const auto spot = hitTest (e.getEventRelativeTo (&window).position);

    if (spot == Hotspot::none)
    {
        window.setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }

    // A disabled hotspot still gets the not-allowed cursor and its help text, so the user can see
    // why it does not respond.
    window.setMouseCursor (isEnabled (spot) ? juce::MouseCursor (juce::MouseCursor::PointingHandCursor) : notAllowedCursor);

    if (spotHelp != nullptr && spotHelp->isVisible())
        if (const auto text = getHelpText (spot); text.isNotEmpty())
            spotHelp->setHelpText (text);
}

void SignalFlowDiagram::mouseDown (const juce::MouseEvent& e)
{
    if (! isPost())
        return;

    const auto position = e.getEventRelativeTo (&window).position;
    const auto zoom = getZoom();
    const auto hits = [&] (Hotspot spot) { return position.getDistanceFrom (getHotspotCentre (spot) * zoom) < hotspotRadius * zoom; };
    // Each hotspot is tested here on its own rather than through hitTest, and each acts only with
    // its own enabled flag and mouse button.
    const auto left = e.mods.isLeftButtonDown();

    if (hits (Hotspot::outputSwitch) && outputSwitchEnabled)
    {
        if (left)
        {
            // A left click flips between the bypassed and processed signal only in select mode; in
            // difference or mix mode it does nothing, and the mode is changed through the
            // right-click menu.
            if (settings.outMixMode == outMixSelect)
            {
                settings.bypassIngredients = ! settings.bypassIngredients;
                window.repaint();
            }
        }
        else if (e.mods.isRightButtonDown() && launchOutputMenu != nullptr)
        {
            // The window owns this diagram: once it is gone, the result has nowhere to go.
            launchOutputMenu (createOutputMenu(), e.getScreenPosition(),
                              [this, safeWindow = juce::Component::SafePointer<juce::Component> (&window)] (int itemId)
                              {
                                  if (safeWindow != nullptr)
                                      outputMenuItemChosen (itemId);
                              });
        }
    }

    // The input switch and the generator answer only the left button.
    if (hits (Hotspot::inputSwitch) && inputSwitchEnabled && left)
        toggleInputSwitch();

    if (hits (Hotspot::generatorSymbol) && generatorBoxEnabled && left && onGeneratorSymbolClicked != nullptr)
        onGeneratorSymbolClicked();
}

void SignalFlowDiagram::toggleInputSwitch()
{
    // The switch position lives in the current analysis mode's own record, so each mode keeps its
    // own; the new value is published before the repaint.
    auto& record = getModeRecord();
    const auto toGenerator = ! record.inputSwitchToSG;
    record.inputSwitchToSG = toGenerator;

    if (publishInputSwitch != nullptr)
        publishInputSwitch (toGenerator);

    window.repaint();
}

juce::PopupMenu SignalFlowDiagram::createOutputMenu() const
{
    // Item ids are the outMix values themselves, so outputMenuItemChosen can store the result
    // unchanged; the current mode is ticked.
    const int mode = settings.outMixMode;
    juce::PopupMenu menu;
    menu.addItem (outMixSelect, "Select", true, mode == outMixSelect);
    menu.addItem (outMixDifference, "Diff ", true, mode == outMixDifference);
    menu.addItem (outMixMix, "Mix ", true, mode == outMixMix);
    return menu;
}

void SignalFlowDiagram::outputMenuItemChosen (int itemId)
{
    // 0 from a dismissed menu and any unknown id leave the mode alone and skip the repaint.
    if (itemId != outMixSelect && itemId != outMixMix && itemId != outMixDifference)
        return;

    settings.outMixMode = itemId;
    window.repaint();
}

//==============================================================================
void SignalFlowDiagram::paint (juce::Graphics& g, const PanelAreas& areas) const
{
    const auto zoom = getZoom();

    // The whole window is cleared first; each area is then drawn as a slightly brighter panel with
    // 4-pixel rounded corners.
    g.setColour (themeBackgroundColour);
    g.fillRect (window.getLocalBounds());

    g.setColour (themeBackgroundColour.brighter (0.05f));
    const auto fillPanel = [&g] (juce::Rectangle<int> area) { g.fillRoundedRectangle (area.toFloat(), 4.0f); };

    fillPanel (areas.selectorArea);

    // A pre instance gets only the selector panel plus the usage steps in the diagram area; the
    // other panels and the diagram are drawn only for post.
    if (! isPost())
    {
        paintUsage (g, areas.diagramArea, zoom);
        return;
    }

    // The help panel's area is empty while the panel is hidden.
    for (auto area : { areas.diagramArea, areas.modeArea, areas.viewArea, areas.headerArea, areas.spotHelpArea })
        fillPanel (area);

    paintDiagram (g, zoom);
}

void SignalFlowDiagram::paintUsage (juce::Graphics& g, juce::Rectangle<int> diagramArea, float zoom) const
{
    g.setColour (juce::Colours::white);
    // The title row is 14·zoom high, or less if the area is shorter, and the steps start below it.
    auto area = diagramArea.reduced (3, 2);

    g.setFont (juce::Font (12.0f * zoom, juce::Font::bold));
    const auto titleHeight = juce::jmin (area.getHeight(), (int) (14.0f * zoom));
    g.drawText ("Usage : ", area.getX(), area.getY(), area.getWidth(), titleHeight, juce::Justification::bottomLeft, true);
    area.removeFromTop (titleHeight);

    g.setFont (juce::Font (12.0f * zoom));
    const auto lineHeight = (int) (14.0f * zoom);
    const auto prefixWidth = (int) (12.0f * zoom);

    const auto used = drawUsageStep ("Choose the 'pre' instance type/and specify the group number.", g, area,
                                     juce::Justification::bottomLeft, lineHeight, "1. ", prefixWidth);
    // The second step starts 2 pixels below the rows the first one used.
    area.removeFromTop (used + 2);

    drawUsageStep ("Add another 'post' Varnic plugin/with the same group number/after the plugin(s) being tested.", g, area,
                   juce::Justification::bottomLeft, lineHeight, "2. ", prefixWidth);
}

// Splits text at each '/' into rows of lineHeight, draws the prefix once in its own column beside
// the first row, and returns the height used: the first usage step has one '/', so two rows, 28
// pixels at zoom 1.
int SignalFlowDiagram::drawUsageStep (const juce::String& text, juce::Graphics& g, juce::Rectangle<int> area,
                                      juce::Justification justification, int lineHeight,
                                      const juce::String& prefix, int prefixWidth)
{
    juce::Rectangle<int> prefixColumn;

    // Without a prefix no column is taken and the rows use the full width.
    if (prefix.isNotEmpty())
        prefixColumn = area.removeFromLeft (prefixWidth);

    juce::StringArray lines;
    lines.addTokens (text, "/", {});

    // A closing '/' ends the last line rather than starting an empty one.
    if (text.endsWithChar ('/'))
        lines.remove (lines.size() - 1);

    for (int i = 0; i < lines.size(); ++i)
    {
        // The prefix column is cut row by row alongside the text so the prefix lines up with the
        // first line.
        const auto prefixRow = prefixColumn.removeFromTop (lineHeight);

        if (i == 0)
            g.drawText (prefix, prefixRow, justification, true);

        ShrinkToFitText::draw (g, lines[i], area.removeFromTop (lineHeight), justification, g.getCurrentFont());
    }

    return lineHeight * lines.size();
}

void SignalFlowDiagram::paintDiagram (juce::Graphics& g, float zoom) const
{
    // Lines marked t snap their ends to whole pixels; the others are scaled exactly.
    const auto snapped = [zoom] (float v) { return (float) (int) (v * zoom); };
    // Line width stays 2 pixels at every zoom; only the end points scale, and lineE serves the
    // slanted lines into the input switch.
    const auto lineT = [&] (float x1, float y1, float x2, float y2)
    {
        g.drawLine (snapped (x1), snapped (y1), snapped (x2), snapped (y2), 2.0f);
    };
    const auto lineE = [&] (float x1, float y1, float x2, float y2)
    {
        g.drawLine (x1 * zoom, y1 * zoom, x2 * zoom, y2 * zoom, 2.0f);
    };
    const auto scaled = [zoom] (float x, float y, float w, float h) { return juce::Rectangle<float> (x, y, w, h) * zoom; };

    const auto sx = (float) switchX;
    const auto gx = (float) generatorX;
    const auto ix = (float) inputX;

    // Input, test signal and the input switch.
    g.setColour (themeTextColour);
    g.setFont (juce::Font (12.0f * zoom));
    g.drawText ("Input", scaled (ix - 25.0f, 84.0f, 50.0f, 20.0f), juce::Justification::centred, true);
    // The input and generator lines drop to inputKneeY and then slant to the switch's two
    // contacts, 15 units left and right of it.
    lineT (ix, 104.0f, ix, (float) inputKneeY);
    lineE (ix, (float) inputKneeY, sx - 15.0f, (float) inputContactY);
    lineT (gx, 116.0f, gx, (float) inputKneeY);
    lineE (gx, (float) inputKneeY, sx + 15.0f, (float) inputContactY);
    // The generator symbol is a 24-unit circle centred at (gx, 104), the same centre hitTest uses
    // for it.
    g.drawEllipse (scaled (gx - 12.0f, 92.0f, 24.0f, 24.0f), 1.5f);

    juce::Path wave;
    auto first = true;

    // Traces one sine period in steps of 0.1 radians across ±7.2 units about gx, from right to
    // left, with an amplitude of 4.8 units, inside the circle.
    for (float phase = 0.0f; phase <= juce::MathConstants<float>::twoPi; phase += 0.1f)
    {
        const juce::Point<float> point { gx - (phase - juce::MathConstants<float>::pi) / juce::MathConstants<float>::pi * 7.2f,
                                         104.0f - 4.8f * std::sin (phase) };

        if (std::exchange (first, false))
            wave.startNewSubPath (point);
        else
            wave.lineTo (point);
    }

    // The wave is built in design units and scaled as a whole, so its 1.5 stroke stays unscaled.
    wave.applyTransform (juce::AffineTransform::scale (zoom));
    g.strokePath (wave, juce::PathStrokeType (1.5f));

    // From the pivot a line runs down to the row at y 174, whose branches run left to x 40 for the
    // processed path and right to x 140 for the bypassed one.
    lineT (sx, (float) inputPivotY, sx, 174.0f);
    // The arm points to the right contact, where the generator's line ends, while inputSwitchToSG
    // is set, and otherwise to the input's contact at the left.
    lineE (sx, (float) inputPivotY, getModeRecord().inputSwitchToSG ? sx + 15.0f : sx - 15.0f, (float) inputContactY);
    g.fillEllipse (scaled (sx - 4.0f, (float) inputPivotY - 4.0f, 8.0f, 8.0f));

    // The processed path through the plug-ins under test.
    g.setColour (themeHighlightColour.darker (0.4f));
    lineT (40.0f, 174.0f, 90.0f, 174.0f);
    lineT (40.0f, 174.0f, 40.0f, 194.0f);
    g.drawRect (scaled (30.0f, 194.0f, 20.0f, 40.0f), 2.0f);
    drawVerticalText (g, "Plugins", scaled (30.0f, 194.0f, 20.0f, 40.0f), juce::Colours::white, juce::Font (10.0f * zoom));
    g.setColour (themeHighlightColour.darker (0.4f));
    lineT (40.0f, 234.0f, 40.0f, 344.0f);
    lineT (40.0f, 344.0f, 75.0f, 344.0f);

    // The bypassed path around them.
    g.setColour (themeAccentColour);
    lineT (90.0f, 174.0f, 140.0f, 174.0f);
    // Both branches end at the output switch's contacts at y 344: the processed one at x 75, the
    // bypassed one at x 105.
    lineT (140.0f, 344.0f, 105.0f, 344.0f);
    lineT (140.0f, 174.0f, 140.0f, 344.0f);

    // The output.
    g.setColour (themeTextColour);
    lineT (90.0f, 359.0f, 90.0f, 384.0f);
    paintOutputSwitch (g, zoom);
    g.setFont (juce::Font (12.0f * zoom));
    g.drawText ("Output", scaled (65.0f, 384.0f, 50.0f, 20.0f), juce::Justification::centred, true);
}

void SignalFlowDiagram::paintOutputSwitch (juce::Graphics& g, float zoom) const
{
    const auto mode = (int) settings.outMixMode;
    // The ring is centred at (90, 344) in design units, between the two contacts at x 75 and 105.
    const auto ring = juce::Rectangle<float> (80.0f, 334.0f, 20.0f, 20.0f) * zoom;
    const auto centre = ring.getCentre();

    switch (mode)
    {
        case outMixSelect:
            g.fillEllipse (juce::Rectangle<float> (86.0f, 355.0f, 8.0f, 8.0f) * zoom);
            // The arm goes from the pivot at (90, 359) to x 105, the bypassed contact, while
            // bypassIngredients is set, and otherwise to x 75, the processed one.
            g.drawLine (90.0f * zoom, 359.0f * zoom, (settings.bypassIngredients ? 105.0f : 75.0f) * zoom, 344.0f * zoom, 2.0f);
            break;

        case outMixDifference:
            // The minus keeps its length at every zoom, unlike the plus.
            g.drawEllipse (ring, 1.5f);
            g.drawLine (centre.x - 5.0f, centre.y, centre.x + 5.0f, centre.y, 1.5f);
            break;

        case outMixMix:
            g.drawEllipse (ring, 1.5f);
            // The plus arms scale with the zoom: at zoom 2 they reach 10 pixels from the centre.
            g.drawLine (centre.x - 5.0f * zoom, centre.y, centre.x + 5.0f * zoom, centre.y, 1.5f);
            g.drawLine (centre.x, centre.y - 5.0f * zoom, centre.x, centre.y + 5.0f * zoom, 1.5f);
            break;

        // Any other mode draws no switch, leaving only the two branch ends.
        default:
            break;
    }
}
