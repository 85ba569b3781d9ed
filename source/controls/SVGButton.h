#pragma once

#include "MouseEnterExitCallback.h"
#include "resources/IconPaths.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The program's icon button: a vector path in one colour, fitted into the button,
    with an optional second image for the toggled-on state (by default the same shape in
    the on colour), an optional flat background and outline, a hook for extra painting,
    a click callback that receives the modifier keys, and the hover report.
*/
class SVGButton : public juce::DrawableButton,
                  public MouseEnterExitCallback
{
public:
    /** The paths are in JUCE's stored format (juce::Path::loadPathFromData); onPathData
        may be null. A colour of exactly 0x00000000 means no background or no outline. */
    SVGButton (const juce::String& name, const void* pathData, int pathDataSize,
               const void* onPathData, int onPathDataSize,
               juce::Colour backgroundColour, juce::Colour outlineColour, juce::Colour imageColour);

    /** One of the program's icons in white, without an outline; the toggled-on image is
        onIcon when given. */
    SVGButton (const juce::String& name, IconPaths::Icon icon, juce::Colour backgroundColour = juce::Colour (0x00000000),
               std::optional<IconPaths::Icon> onIcon = std::nullopt);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void clicked (const juce::ModifierKeys&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    const juce::Colour backgroundColour;
    const juce::Colour outlineColour;
    const juce::Colour imageColour;

    /** Extra painting after the background, the button and its outline. */
    std::function<void (juce::Graphics&, bool highlighted, bool down)> paintFunction;

    /** Every click, with its modifiers, before the button's listeners and onClick. */
    std::function<void (const juce::ModifierKeys&)> onClickWithModifiers;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SVGButton)
};
