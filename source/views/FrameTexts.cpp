#include "FrameTexts.h"
#include "controls/ShrinkToFitText.h"

#include <algorithm>
#include <optional>

void FrameTexts::addLine (const juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                          juce::Rectangle<float> area, juce::Justification justification)
{
    add (g, { text, font, area, justification, Fit::cutShort, colour, {} });
}

void FrameTexts::addTurnedLine (const juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                                juce::Rectangle<float> area)
{
    add (g, { text, font, area, juce::Justification::centred, Fit::turned, colour, {} });
}

void FrameTexts::addSqueezedLine (const juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                                  juce::Rectangle<int> area, juce::Justification justification)
{
    add (g, { text, font, area.toFloat(), justification, Fit::squeezed, colour, {} });
}

void FrameTexts::addShrunkLine (const juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                                juce::Rectangle<int> area, juce::Justification justification)
{
    add (g, { text, font, area.toFloat(), justification, Fit::shrunk, colour, {} });
}

void FrameTexts::add (const juce::Graphics& g, Text text)
{
    if (text.text.isEmpty() || text.area.isEmpty())
        return;

    text.clip = g.getClipBounds();
    gathered.push_back (std::move (text));
}

//==============================================================================
bool FrameTexts::Text::sameLayout (const Text& other) const
{
    return text == other.text && font == other.font && area == other.area && justification == other.justification
        && fit == other.fit;
}

juce::GlyphArrangement FrameTexts::Text::arrange (const juce::Font& layoutFont) const
{
    juce::GlyphArrangement glyphs;

    switch (fit)
    {
        case Fit::cutShort:
        case Fit::turned:
        {
            // A turned line is laid out in the area with its sides swapped, which the turn
            // brings back onto the area.
            const auto box = fit == Fit::turned ? juce::Rectangle<float> (area.getHeight(), area.getWidth()).withCentre (area.getCentre())
                                                : area;
            glyphs.addCurtailedLineOfText (layoutFont, text, 0.0f, 0.0f, box.getWidth(), true);
            glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(), box.getHeight(), justification);
            break;
        }

        case Fit::squeezed:
            glyphs.addFittedText (layoutFont, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification, 1);
            break;

        case Fit::shrunk:
            glyphs.addFittedText (ShrinkToFitText::fontFor (text, (int) area.getWidth(), layoutFont), text,
                                  area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification, 1,
                                  ShrinkToFitText::minimumHorizontalScale);
            break;
    }

    return glyphs;
}

juce::AffineTransform FrameTexts::Text::turn() const
{
    if (fit != Fit::turned)
        return {};

    const auto centre = area.getCentre();
    return juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y);
}

//==============================================================================
void FrameTexts::drawGlyphs (juce::Graphics& g)
{
    for (const auto& text : gathered)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (text.clip);
        g.setColour (text.colour);
        text.arrange (text.font).draw (g, text.turn());
    }

    gathered.clear();
}

void FrameTexts::drawOutlines (juce::Graphics& g, MessageThreadGate& gate)
{
    std::vector<Outline> outlines;
    outlines.reserve (gathered.size());
    std::optional<MessageThreadGate::ScopedEntry> entry;
    auto complete = true;

    for (auto& text : gathered)
    {
        const auto known = std::find_if (lastDrawn.begin(), lastDrawn.end(), [&] (const Outline& o) { return o.text.sameLayout (text); });

        if (known != lastDrawn.end())
        {
            outlines.push_back ({ std::move (text), known->path });
            continue;
        }

        if (! entry.has_value())
            entry.emplace (gate);

        if (! entry->isEntered())
        {
            complete = false;
            break;
        }

        // Laid out with a font of its own, which finds its typeface, and lets it go, inside
        // the entry; the text's font never touches one.
        juce::Path path;
        text.arrange (text.font.withHorizontalScale (text.font.getHorizontalScale())).createPath (path);
        path.applyTransform (text.turn());
        outlines.push_back ({ std::move (text), std::move (path) });
    }

    entry.reset();
    gathered.clear();

    if (complete)
        lastDrawn = std::move (outlines);

    for (const auto& outline : lastDrawn)
        fill (g, outline);
}

void FrameTexts::fill (juce::Graphics& g, const Outline& outline)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (outline.text.clip);
    g.setColour (outline.text.colour);
    g.fillPath (outline.path);
}
