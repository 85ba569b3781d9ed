#pragma once

#include <juce_graphics/juce_graphics.h>

/** The icons of the program's vector-path buttons, as path data in JUCE's stored format
    (what juce::Path::loadPathFromData reads). The shapes are drawn in a 100 x 100 box
    and filled with the non-zero rule; the buttons scale them to fit.
*/
class IconPaths
{
public:
    enum Icon
    {
        config,                 // a gear wheel
        undo,                   // an arrow curving to the left
        redo,                   // the mirror image of undo
        bypassTotal,            // a power symbol: a ring open at the top with a vertical bar
        spotHelp,               // a mouse pointer with a question mark at its upper right
        close,                  // a ring with an X inside
        latencyCorrection,      // a waveform above a horizontal two-headed arrow
        matchGain,              // a tall bar; beside it a raised level: top line, up arrow, short bar
        muteOut,                // a loudspeaker with sound-wave arcs
        muteOutOn,              // the loudspeaker struck through
        phaseInvert,            // a ring crossed by a diagonal stroke
        oscilloscopeNormal,     // a waveform
        oscilloscopeEnvelope,   // a decaying signal between its upper and lower envelope
        numIcons
    };

    /** The icon's path data; built once, the same block for the life of the module. */
    static const juce::MemoryBlock& getPathData (Icon);

    static juce::Path createPath (Icon);

private:
    IconPaths() = delete;
};
