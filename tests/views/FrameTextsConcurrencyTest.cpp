#include "support/MessageLoop.h"

#include "views/FrameTexts.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    /** One frame painted on a thread of its own, as a render thread paints, with its
        text laid out through the gate while this thread dispatches. */
    juce::Image paintFrame (FrameTexts& texts, MessageThreadGate& gate, const juce::String& text)
    {
        juce::Image image (juce::Image::RGB, 200, 40, true);
        std::atomic<bool> done { false };

        std::thread render ([&]
        {
            juce::Graphics g (image);
            texts.addLine (g, text, juce::Font (20.0f), juce::Colours::white, { 0.0f, 0.0f, 200.0f, 40.0f }, juce::Justification::centred);
            texts.drawOutlines (g, gate);
            done = true;
        });

        while (! done)
            MessageLoop::runFor (1);

        render.join();
        return image;
    }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }
}

TEST (FrameTextsConcurrency, AFrameThatCannotLayOutItsTextsShowsTheLastFramesTexts)
{
    // The gate closed, as for a view going away or a message thread that did not
    // answer: the new text cannot be laid out, and the picture keeps the last texts
    // rather than losing them.
    MessageLoop::runFor (1);   // aborts of gates closed before pass
    MessageThreadGate gate;
    FrameTexts texts;
    const auto first = paintFrame (texts, gate, "48.0 Hz");
    const auto shown = paintFrame (texts, gate, "96.0 Hz");
    ASSERT_FALSE (samePixels (first, juce::Image (juce::Image::RGB, 200, 40, true)));
    ASSERT_FALSE (samePixels (first, shown));

    gate.close();
    EXPECT_TRUE (samePixels (paintFrame (texts, gate, "1.2 kHz"), shown));
}
