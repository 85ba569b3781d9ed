#pragma once

#include "MessageThreadGate.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The texts of one painted frame, gathered while the frame paints and drawn over it at
    its end, so that a frame uses JUCE's fonts and typefaces (which serve the message
    thread) in one place.

    On the message thread the texts are drawn as JUCE draws text. On a render thread they
    are laid out as outlines inside one short entry of the view's gate and filled after
    it; the outlines of texts the last frame drew are kept, so a frame whose texts did not
    change needs no entry at all. When no entry can be had (the message thread busy, the
    view hidden or closing), the last frame's texts are drawn again, so the picture never
    loses its labels.

    Each text keeps the clip of the moment it was added, and the colour given.

    Threads: the thread that paints with it, one frame at a time.
*/
class FrameTexts
{
public:
    /** One line, cut short with an ellipsis when too wide, as Graphics::drawText. */
    void addLine (const juce::Graphics&, const juce::String&, const juce::Font&, juce::Colour,
                  juce::Rectangle<float> area, juce::Justification);

    /** One line turned a quarter turn counter-clockwise, reading upward, centred in the
        area it occupies on screen; cut short with an ellipsis when too long. */
    void addTurnedLine (const juce::Graphics&, const juce::String&, const juce::Font&, juce::Colour,
                        juce::Rectangle<float> area);

    /** One line squeezed sideways to fit, as Graphics::drawFittedText with one line. */
    void addSqueezedLine (const juce::Graphics&, const juce::String&, const juce::Font&, juce::Colour,
                          juce::Rectangle<int> area, juce::Justification);

    /** One line squeezed, then shrunk, never cut, as ShrinkToFitText. */
    void addShrunkLine (const juce::Graphics&, const juce::String&, const juce::Font&, juce::Colour,
                        juce::Rectangle<int> area, juce::Justification);

    /** Message thread: draws the texts gathered as glyphs, and forgets them. */
    void drawGlyphs (juce::Graphics&);

    /** Render thread: draws the texts gathered as outlines, laid out inside an entry of
        the gate where the last frame's outlines do not serve, and forgets them. */
    void drawOutlines (juce::Graphics&, MessageThreadGate&);

private:
    enum class Fit { cutShort, turned, squeezed, shrunk };

    struct Text
    {
        juce::String text;
        juce::Font font;
        juce::Rectangle<float> area;
        juce::Justification justification;
        Fit fit;
        juce::Colour colour;
        juce::Rectangle<int> clip;

        bool sameLayout (const Text&) const;
        juce::GlyphArrangement arrange (const juce::Font&) const;
        juce::AffineTransform turn() const;
    };

    struct Outline
    {
        Text text;
        juce::Path path;
    };

    void add (const juce::Graphics&, Text);
    static void fill (juce::Graphics&, const Outline&);

    std::vector<Text> gathered;
    std::vector<Outline> lastDrawn;   // drawOutlines only: the last frame whose texts were all laid out
};
