#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Paints a component, as JUCE does, into a software image through a context that
    notes every glyph drawn, so that a test can ask which texts were drawn whole
    without looking at pixels: glyph numbers, not glyph shapes, are compared.
*/
class DrawnTextRecorder
{
public:
    /** Paints the component and its children at their current size. */
    explicit DrawnTextRecorder (juce::Component&);

    /** Runs a paint into an image of the size given. */
    DrawnTextRecorder (int width, int height, const std::function<void (juce::Graphics&)>& paint);

    /** Whether every character of the text (spaces aside, which draw nothing) was drawn,
        in order and in one font, as a run of the recorded glyphs: a text cut short or
        ended with an ellipsis is not. */
    bool drewWhole (const juce::String& text) const;

    /** How many glyphs were drawn. */
    size_t glyphCount() const noexcept   { return glyphs.size(); }

    struct Glyph
    {
        int number;
        juce::Font font;
    };

private:
    std::vector<Glyph> glyphs;
};
