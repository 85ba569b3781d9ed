#pragma once

#include "controls/SpotHelpViewIF.h"
#include "engine/settings/SandwichParameterForSerialization.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The left column of the window: for a post instance a drawing of the measurement
    set-up (input and test signal, the plug-ins under test, the bypassed path, the
    output switch) with three clickable spots; for a pre instance a short usage text.

    The window owns one and forwards its paint, mouseMove and mouseDown to it. The
    drawing keeps no state of its own: every paint reads the settings. Everything here
    runs on the message thread.
*/
class SignalFlowDiagram
{
public:
    enum class Hotspot
    {
        none,
        outputSwitch,
        inputSwitch,
        generatorSymbol
    };

    /** The window's panels, as its layout computes them; the background fills them. */
    struct PanelAreas
    {
        juce::Rectangle<int> selectorArea, diagramArea, modeArea, viewArea, headerArea, spotHelpArea;
    };

    /** window: the editor that paints the diagram and receives its mouse events; its zoom
        comes from the window (when it is the top bar's model) or from above it. spotHelp
        (may be null) gets the hover texts while it is visible. */
    SignalFlowDiagram (SandwichParameterForSerialization& settings, juce::Component& window, SpotHelpViewIF* spotHelp);

    /** The window's background, its panels, and the diagram or the usage text. */
    void paint (juce::Graphics&, const PanelAreas&) const;

    /** Cursor and hover help over the spots; a pre instance ignores it. */
    void mouseMove (const juce::MouseEvent&);

    /** Clicks on the spots that are enabled; a pre instance ignores it. */
    void mouseDown (const juce::MouseEvent&);

    /** Which spots react in an analysis mode: all in Spectrum and Oscilloscope, only the
        generator in Dynamics Test, none in Frequency Response and Hammerstein. */
    void applyAnalysisMode (int mode);

    /** The spot under a point of the window, tested output switch, input switch,
        generator in that order; a point exactly on a spot's rim is outside it. */
    Hotspot hitTest (juce::Point<float> positionInWindow) const;

    bool isEnabled (Hotspot) const;

    /** The hover text of a spot; the output switch's follows the output mode. */
    juce::String getHelpText (Hotspot) const;

    /** The output switch's menu: "Select", "Diff ", "Mix ", the current mode ticked.
        Each item's id is the output mode it chooses. */
    juce::PopupMenu createOutputMenu() const;

    /** The menu's result: an output mode (1 to 3) is stored and the window repainted;
        0 (dismissed) changes nothing. */
    void outputMenuItemChosen (int itemId);

    /** Draws text cut into lines at each '/', one line under the other from the area's
        top, the prefix beside the first line. Returns lineHeight x the number of lines. */
    static int drawUsageStep (const juce::String& text, juce::Graphics&, juce::Rectangle<int> area,
                              juce::Justification, int lineHeight, const juce::String& prefix, int prefixWidth);

    const juce::MouseCursor& getNotAllowedCursor() const noexcept   { return notAllowedCursor; }

    /** The spots' centres at 100 %, in the window's pixels. */
    static juce::Point<float> getHotspotCentre (Hotspot);

    static constexpr float hotspotRadius = 15.0f;

    // Whether each spot reacts; set per analysis mode.
    bool inputSwitchEnabled = true;
    bool outputSwitchEnabled = true;
    bool generatorBoxEnabled = true;

    /** A left click on the enabled generator symbol: the owner shows the generator editor. */
    std::function<void()> onGeneratorSymbolClicked;

    /** The input switch moved (true: to the generator): the owner tells the pre instance. */
    std::function<void (bool toGenerator)> publishInputSwitch;

    /** Opens the output switch's menu at a screen position and hands the chosen item to
        the callback. By default an asynchronous popup menu whose result is dropped once the
        window is gone; tests replace it. */
    std::function<void (const juce::PopupMenu&, juce::Point<int> screenPosition,
                        std::function<void (int itemId)> itemChosen)> launchOutputMenu;

    // The drawing's anchor coordinates at 100 %.
    static constexpr int switchX = 90;
    static constexpr int inputPivotY = 150;
    static constexpr int inputContactY = 135;
    static constexpr int inputKneeY = 125;
    static constexpr int inputX = 65;
    static constexpr int generatorX = 115;

private:
    float getZoom() const;
    bool isPost() const   { return ! settings.isPre; }
    ParameterSharedBetweenBeforeAndAfter& getModeRecord() const;
    void paintUsage (juce::Graphics&, juce::Rectangle<int> diagramArea, float zoom) const;
    void paintDiagram (juce::Graphics&, float zoom) const;
    void paintOutputSwitch (juce::Graphics&, float zoom) const;
    void toggleInputSwitch();

    SandwichParameterForSerialization& settings;
    juce::Component& window;
    SpotHelpViewIF* const spotHelp;
    const juce::MouseCursor notAllowedCursor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SignalFlowDiagram)
};
