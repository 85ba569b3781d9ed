#pragma once

#include <juce_graphics/juce_graphics.h>

/** The program's colours, shared by the controls, the views and the editor.

    Every entry is constant for the life of the module, so the views' render threads
    read them without locking. Derived entries are written as their values; each equals
    its base colour brightened by JUCE's rule, as noted.
*/
inline const juce::Colour themeBackgroundColour      { 0xff1f1f1f };
inline const juce::Colour themeButtonColour          { 0xff333333 };   // background brighter (0.1)
inline const juce::Colour themeButtonOnColour        { 0xff525252 };   // background brighter (0.3)
inline const juce::Colour themeTextColour            { 0xfff0f8ff };   // aliceblue
inline const juce::Colour themeAccentColour          { 0xff00aeef };
inline const juce::Colour themeAccentBrightColour    { 0xff7cd5f6 };   // accent brighter (0.4) twice
inline const juce::Colour themeHighlightColour       { 0xffffff00 };   // yellow
inline const juce::Colour themeHighlightLightColour  { 0xffffff48 };   // highlight brighter (0.4)
inline const juce::Colour themeHighlightBrightColour { 0xffffff7c };   // highlight brighter (0.4) twice
inline const juce::Colour themeSteelBlueColour       { 0xff4d87a3 };
inline const juce::Colour svgButtonOnColour          { 0xff00afff };
