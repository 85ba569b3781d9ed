#include "support/MessageLoop.h"

#include "views/FrameTexts.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace
{
    constexpr int width = 300, height = 40;

    /** A third of the picture each: a text's place, and where its ink is looked for. */
    enum Place { left, middle, right };

    /** One place, or two side by side. */
    struct Span
    {
        Span (Place only) : first (only), last (only) {}
        Span (Place from, Place to) : first (from), last (to) {}

        Place first, last;
    };

    juce::Rectangle<int> area (Span span)
    {
        return { (int) span.first * width / 3, 0, ((int) span.last - (int) span.first + 1) * width / 3, height };
    }

    struct Line
    {
        const char* text;
        Span place;                      // centred in it: across two, its ink reaches into both
        juce::Colour colour;
        std::optional<Place> clip {};    // added under a clip of this place
    };

    /** What the message thread does while a frame paints. */
    enum class MessageThread { held, answering };

    /** One frame painted on a thread of its own, as a render thread paints it. This
        thread, the message thread, either only joins it or dispatches until it returns. */
    juce::Image paintFrame (FrameTexts& texts, const std::vector<Line>& lines, MessageThread messageThread = MessageThread::held)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        std::atomic<bool> painted { false };

        std::thread render ([&]
        {
            juce::Graphics g (image);

            for (const auto& line : lines)
            {
                const juce::Graphics::ScopedSaveState saved (g);

                if (line.clip.has_value())
                    g.reduceClipRegion (area (*line.clip));

                texts.addLine (g, line.text, juce::Font (20.0f), line.colour, area (line.place).toFloat(), juce::Justification::centred);
            }

            texts.drawOutlines (g);
            painted = true;
        });

        if (messageThread == MessageThread::answering)
            while (! painted)
                MessageLoop::runFor (1);

        render.join();
        return image;
    }

    /** The colour of the ink in a place: pure primaries on black keep their hue when
        smoothed, so every lit pixel tells which colour lit it. nullopt when unlit. */
    std::optional<juce::Colour> inkIn (const juce::Image& image, Place place)
    {
        std::optional<juce::Colour> ink;
        const auto r = area (place);

        for (int y = r.getY(); y < r.getBottom(); ++y)
        {
            for (int x = r.getX(); x < r.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);

                if (p.getRed() == 0 && p.getGreen() == 0 && p.getBlue() == 0)
                    continue;

                const auto hue = juce::Colour ((juce::uint8) (p.getRed() > 0 ? 255 : 0), (juce::uint8) (p.getGreen() > 0 ? 255 : 0),
                                               (juce::uint8) (p.getBlue() > 0 ? 255 : 0));

                if (ink.has_value() && *ink != hue)
                    return juce::Colours::white;   // mixed: no single text's ink

                ink = hue;
            }
        }

        return ink;
    }

    const auto red = juce::Colour (0xffff0000), green = juce::Colour (0xff00ff00), blue = juce::Colour (0xff0000ff);
    const std::optional<juce::Colour> none;
}

TEST (FrameTextsConcurrency, AFrameNeverWaitsForTheMessageThreadAndShowsNewTextsOnceItHasLaidThemOut)
{
    // Each frame is painted while this (the message) thread dispatches nothing: it must
    // return all the same, with the texts laid out last. Between some frames this thread
    // dispatches, and the texts handed over by then are laid out. During one frame it
    // answers at once: a frame that waited for its texts' layout would fill them.
    struct Step
    {
        const char* what;
        bool dispatchFirst;
        std::vector<Line> lines;
        std::array<std::optional<juce::Colour>, 3> expected;   // left, middle, right
        MessageThread duringFrame = MessageThread::held;
    };

    const std::vector<Step> steps {
        { "nothing laid out yet", false, { { "48 Hz", left, red } }, { none, none, none } },
        { "laid out", true, { { "48 Hz", left, red } }, { red, none, none } },
        { "a new text keeps the last", false, { { "96 Hz", middle, green } }, { red, none, none } },
        { "a newer text still keeps it", false, { { "1.2 kHz", right, blue } }, { red, none, none } },
        { "the newest of those waiting laid out", true, { { "1.2 kHz", right, blue } }, { none, none, blue } },
        { "a colour needs no layout", false, { { "1.2 kHz", right, red } }, { none, none, red } },
        { "texts changing every frame", false, { { "2.4 kHz", middle, red } }, { none, none, red } },
        { "show the newest laid out", true, { { "4.8 kHz", left, green } }, { none, red, none } },
        { "and catch up", true, { { "4.8 kHz", left, green } }, { green, none, none } },
        { "the same text moved, the message thread answering: the last laid out, as no frame waits", false,
          { { "4.8 kHz", { middle, right }, green } }, { green, none, none }, MessageThread::answering },
        { "laid out at its new place: ink only there", true, { { "4.8 kHz", { middle, right }, green } }, { none, green, green } },
        { "a clip over half of it needs no layout: no ink outside it", false,
          { { "4.8 kHz", { middle, right }, green, middle } }, { none, green, none } },
        { "a frame without texts", false, {}, { none, none, none } },
    };

    MessageLoop::runFor (1);   // messages of earlier tests
    FrameTexts texts;

    for (const auto& step : steps)
    {
        if (step.dispatchFirst)
            MessageLoop::runFor (1);

        const auto image = paintFrame (texts, step.lines, step.duringFrame);

        for (auto place : { left, middle, right })
            EXPECT_EQ (inkIn (image, place), step.expected[(size_t) place]) << step.what << ", place " << (int) place;
    }
}

TEST (FrameTextsConcurrency, ALayoutMessageArrivingAfterItsOwnerHasGoneDoesNothing)
{
    // The view went away (its render thread stopped) with texts handed over and the
    // message on its way: it must find nothing to touch.
    MessageLoop::runFor (1);
    auto texts = std::make_unique<FrameTexts>();
    paintFrame (*texts, { { "48 Hz", left, red } });
    texts.reset();
    MessageLoop::runFor (1);
}
