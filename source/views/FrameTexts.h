#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

/** The texts of one painted frame, gathered while the frame paints and drawn over it at
    its end, so that a frame uses JUCE's fonts and typefaces (which serve the message
    thread) in one place.

    On the message thread the texts are drawn as JUCE draws text. A render thread only
    fills outlines, which the message thread lays out for it: when a frame's texts have
    not all been laid out yet, they are handed to the message thread in a posted message
    (one at a time in flight; newer texts replace those still waiting) and the frame
    fills the latest texts laid out instead, so the picture never loses its labels and
    the new texts appear a frame or so later. Neither thread ever waits for the other;
    they share only the hand-over, under a short lock that guards handles, never layout.

    Each text keeps the clip of the moment it was added, and the colour given.

    Threads: the thread that paints with it, one frame at a time; the layout message on
    the message thread.
*/
class FrameTexts
{
public:
    FrameTexts() = default;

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

    /** Render thread: fills the outlines of the texts gathered if the message thread has
        laid them all out, otherwise hands them to it and fills the latest texts it laid
        out; forgets the texts gathered. Never waits. */
    void drawOutlines (juce::Graphics&);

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
        juce::Path outline() const;
    };

    struct Outline
    {
        Text text;
        juce::Path path;
    };

    using Outlines = std::vector<Outline>;

    class HandOver;

    void add (const juce::Graphics&, Text);
    static void fill (juce::Graphics&, const Outline&);
    static const Outline* findLayout (const Outlines&, const Text&);

    std::vector<Text> gathered;                  // the painting thread's, for one frame

    // drawOutlines only.
    std::shared_ptr<HandOver> handOver;          // made by the first frame; its layout messages hold it weakly
    std::shared_ptr<const Outlines> shown;       // what the last frame filled
    std::shared_ptr<const Outlines> shownFrom;   // the set laid out that it came from

    JUCE_DECLARE_NON_COPYABLE (FrameTexts)
};
