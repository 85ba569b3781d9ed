#include "FrameTexts.h"
#include "controls/ShrinkToFitText.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <mutex>
#include <utility>

/** What the render thread and the message thread share: the texts waiting to be laid
    out and the outlines laid out last. The lock guards handles and flags only; layout
    runs outside it, so the render thread never waits on it for longer than a swap. */
class FrameTexts::HandOver : public std::enable_shared_from_this<HandOver>
{
public:
    /** Any thread: the outlines laid out last, or nullptr before the first. */
    std::shared_ptr<const Outlines> latest()
    {
        const std::lock_guard guard (lock);
        return laidOut;
    }

    /** Render thread: the texts to lay out next, in place of any still waiting. Posts the
        layout message unless one is on its way already. */
    void request (std::vector<Text> texts)
    {
        {
            const std::lock_guard guard (lock);
            std::swap (pending, texts);

            if (std::exchange (messagePosted, true))
                return;
        }

        // The message may arrive after the owner has gone: then it finds nothing to do.
        const auto posted = juce::MessageManager::callAsync ([weak = weak_from_this()]
        {
            if (const auto alive = weak.lock())
                alive->layOutPending();
        });

        if (! posted)
        {
            const std::lock_guard guard (lock);
            messagePosted = false;
        }
    }

private:
    /** Message thread: lays out the texts waiting, reusing the outlines of those laid out
        already, and publishes them. */
    void layOutPending()
    {
        std::vector<Text> texts;
        std::shared_ptr<const Outlines> previous;

        {
            const std::lock_guard guard (lock);
            std::swap (texts, pending);
            messagePosted = false;
            previous = laidOut;
        }

        auto outlines = std::make_shared<Outlines>();
        outlines->reserve (texts.size());

        for (auto& text : texts)
        {
            const auto known = previous == nullptr ? nullptr : findLayout (*previous, text);
            auto path = known != nullptr ? known->path : text.outline();
            outlines->push_back ({ std::move (text), std::move (path) });
        }

        std::shared_ptr<const Outlines> published (std::move (outlines));

        {
            const std::lock_guard guard (lock);
            std::swap (laidOut, published);
        }
    }

    std::mutex lock;
    std::vector<Text> pending;                   // under lock: the newest texts waiting for layout
    bool messagePosted = false;                  // under lock: a layout message is on its way
    std::shared_ptr<const Outlines> laidOut;     // under lock: written by the message thread
};

//==============================================================================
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

const FrameTexts::Outline* FrameTexts::findLayout (const Outlines& outlines, const Text& text)
{
    const auto known = std::find_if (outlines.begin(), outlines.end(), [&] (const Outline& o) { return o.text.sameLayout (text); });
    return known != outlines.end() ? &*known : nullptr;
}

juce::Path FrameTexts::Text::outline() const
{
    // Laid out with a font of its own, which finds its typeface and lets it go on this
    // thread; the text's font, which the render thread holds too, never touches one.
    juce::Path path;
    arrange (font.withHorizontalScale (font.getHorizontalScale())).createPath (path);
    path.applyTransform (turn());
    return path;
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

void FrameTexts::drawOutlines (juce::Graphics& g)
{
    if (handOver == nullptr)
        handOver = std::make_shared<HandOver>();

    const auto laidOut = handOver->latest();
    auto frame = std::make_shared<Outlines>();
    frame->reserve (gathered.size());

    for (const auto& text : gathered)
    {
        const auto* known = laidOut == nullptr ? nullptr : findLayout (*laidOut, text);

        if (known == nullptr)
        {
            frame.reset();
            break;
        }

        frame->push_back ({ text, known->path });
    }

    if (frame != nullptr)
    {
        shown = std::move (frame);
        shownFrom = laidOut;
    }
    else
    {
        handOver->request (std::move (gathered));

        // Texts laid out since the last frame filled its own are the newer.
        if (laidOut != shownFrom)
            shown = shownFrom = laidOut;
    }

    gathered.clear();

    if (shown != nullptr)
        for (const auto& outline : *shown)
            fill (g, outline);
}

void FrameTexts::fill (juce::Graphics& g, const Outline& outline)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (outline.text.clip);
    g.setColour (outline.text.colour);
    g.fillPath (outline.path);
}
