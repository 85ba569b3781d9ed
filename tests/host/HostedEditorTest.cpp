#include "HostEditorWindow.h"
#include "HostedPair.h"

#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    juce::File pictureFolder()
    {
        const auto chosen = juce::SystemStats::getEnvironmentVariable ("VARNIC_SNAPSHOT_DIR", {});
        const auto folder = chosen.isNotEmpty() ? juce::File (chosen)
                                                : juce::File (VARNIC_HOST_TEST_TMP).getChildFile ("editor-windows");
        folder.createDirectory();
        return folder;
    }

    void savePicture (const juce::Image& image, const juce::String& name)
    {
        auto file = pictureFolder().getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    const juce::Colour connectedGreen (0xff2a952a);

    const juce::Colour background (0xff1f1f1f);

    /** The badge says Connected, the top bar is black, (post) the diagram's panel is drawn,
        and the far corner shows the window's background: no other window (another test's,
        on the same X server) covers the picture. */
    bool showsConnectedWindow (const juce::Image& image, float z, bool isPost)
    {
        return image.getPixelAt ((int) (10 * z), (int) (34 * z)) == connectedGreen
            && image.getPixelAt (2, 2) == juce::Colours::black
            && image.getPixelAt (image.getWidth() - 3, image.getHeight() - 3) == background
            && (! isPost || image.getPixelAt ((int) (5 * z), (int) (80 * z)) == juce::Colour (0xff292929));
    }

    const char* const modeNames[] = { "Spectrum", "Oscilloscope", "FrequencyResponse", "DynamicsTest", "Hammerstein" };

    /** Opens the instance's editor away from the windows another test reads, lets it run
        a while and closes it again; false when no editor opened. */
    bool showEditorAwhile (juce::AudioPluginInstance& instance, int milliseconds)
    {
        HostEditorWindow window (instance, { 1000, 600 });

        if (! window.isOpen())
            return false;

        MessageLoop::runFor (milliseconds);
        return true;
    }
}

class HostedEditor : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! DesktopWindows::allow())
            GTEST_SKIP() << "no X display";
    }
};

TEST_F (HostedEditor, PreAndPostOpenTheirOwnWindowsInEveryModeAndZoom)
{
    HostedPair pair (6);
    ASSERT_TRUE (pair.host.isLoaded());
    ASSERT_TRUE (pair.pre->hasEditor());
    pair.feeder->waitForPostOutput (true);   // the pair connects

    for (int percent : { 100, 200 })
    {
        const float z = (float) percent / 100.0f;
        // A pre instance keeps only its role and group in its state; its zoom comes from
        // a post state loaded first (in another group), as a user switching roles would leave it.
        pair.restate (*pair.pre, HostedPair::postState (3, 0, percent));
        pair.restate (*pair.pre, HostedPair::preState (6));
        pair.feeder->waitForPostOutput (true);   // the pair connects again

        {
            HostEditorWindow window (*pair.pre);
            ASSERT_TRUE (window.isOpen());
            MessageLoop::runFor (400);
            EXPECT_EQ (window.getEditor()->getWidth(), (int) (180 * z));
            EXPECT_EQ (window.getEditor()->getHeight(), (int) (170 * z));

            const auto image = window.captureUncovered ([z] (auto& i) { return showsConnectedWindow (i, z, false); });
            ASSERT_TRUE (image.isValid());
            savePicture (image, "pre-" + juce::String (percent));
            EXPECT_EQ (image.getPixelAt ((int) (10 * z), (int) (34 * z)), connectedGreen);   // the badge
            EXPECT_EQ (image.getPixelAt (2, 2), juce::Colours::black);                       // the top bar
        }

        for (int mode = 0; mode < 5; ++mode)
        {
            SCOPED_TRACE (juce::String (modeNames[mode]) + " at " + juce::String (percent));
            pair.restate (*pair.post, HostedPair::postState (6, mode, percent));
            HostEditorWindow window (*pair.post);
            ASSERT_TRUE (window.isOpen());
            MessageLoop::runFor (mode == 0 ? 1200 : 500);   // the spectrum averages a while for its picture
            EXPECT_EQ (window.getEditor()->getWidth(), (int) (900 * z));
            EXPECT_EQ (window.getEditor()->getHeight(), (int) (420 * z));

            const auto image = window.captureUncovered ([z] (auto& i) { return showsConnectedWindow (i, z, true); });
            ASSERT_TRUE (image.isValid());
            savePicture (image, "post-" + juce::String (modeNames[mode]) + "-" + juce::String (percent));
            EXPECT_EQ (image.getPixelAt ((int) (10 * z), (int) (34 * z)), connectedGreen);
            EXPECT_EQ (image.getPixelAt (2, 2), juce::Colours::black);
            EXPECT_EQ (image.getPixelAt ((int) (5 * z), (int) (80 * z)), juce::Colour (0xff292929));   // the diagram's panel
        }
    }

    pair.feeder->waitForPostOutput (true);
}

// Level matching through the bundle, up to the highest rate the plug-in takes: the
// restored post's match-gain button takes a click, and once the track has played 3 s at
// its rate, the processed side (the low-pass filtered noise, the quieter one) is raised.
TEST_F (HostedEditor, MatchGainMatchesTheLevelsAtEveryRate)
{
    const juce::Point<int> matchGainButton { 90, 284 }, muteButton { 125, 394 };   // their centres at 100 %
    int group = 0;

    for (const double rate : { 48000.0, 384000.0, 768000.0 })
    {
        SCOPED_TRACE (juce::String (rate) + " Hz");
        HostedPair pair (group++, rate);
        pair.feeder->waitForPostOutput (true);   // the pair connects
        ASSERT_EQ (HostedPlugin::getSetting (*pair.post, "passGain"), "1.0");

        HostEditorWindow window (*pair.post);
        ASSERT_TRUE (window.isOpen());
        window.captureUncovered ([] (auto& i) { return showsConnectedWindow (i, 1.0f, true); });
        // The button starts enabled; a tick of the editor's timer sets it by the rate. A
        // click before the first tick would pass whatever the rate, never fail a right
        // build: the controls' own test drives the ticks one by one.
        MessageLoop::runFor (400);

        // Then the mute button: once the post is heard, the click before it has been taken too.
        window.click (matchGainButton);
        window.click (muteButton);
        pair.feeder->waitForPostOutput (false);

        const auto matched = pair.feeder->getBlocksPlayed() + (int) std::ceil (3.0 * rate / HostedPair::blockSize) + 1;
        MessageLoop::runUntil ([&] { return pair.feeder->getBlocksPlayed() >= matched; });
        EXPECT_GT (HostedPlugin::getSetting (*pair.post, "passGain").getFloatValue(), 2.0f);
        EXPECT_EQ (HostedPlugin::getSetting (*pair.post, "bypassGain"), "1.0");
    }
}

TEST_F (HostedEditor, ReopeningTwentyTimesKeepsThePairConnected)
{
    HostedPair pair (7);
    pair.feeder->waitForPostOutput (true);   // the pair connects

    for (int round = 0; round < 20; ++round)
        for (auto* instance : { pair.post.get(), pair.pre.get() })
        {
            ASSERT_TRUE (showEditorAwhile (*instance, 60)) << round;
            MessageLoop::runFor (20);
            ASSERT_EQ (pair.feeder->getPostOutputLevel(), 0.0f) << "unpaired after round " << round;
        }

    pair.feeder->waitForPostOutput (true);
}

TEST_F (HostedEditor, ProcessorTimersRunAfterAnEditorWasClosed)
{
    HostedPair pair (4);
    pair.feeder->waitForPostOutput (true);   // the pair connects

    for (auto* instance : { pair.post.get(), pair.pre.get() })
        ASSERT_TRUE (showEditorAwhile (*instance, 300));

    // No editor is open now. The pre moves to another group: the post's pairing timer must
    // notice and pass the track again (a tick every 100 ms, however late on a loaded machine).
    pair.restate (*pair.pre, HostedPair::preState (5));
    pair.feeder->waitForPostOutput (false);

    // And back: both timers pair them again.
    pair.restate (*pair.pre, HostedPair::preState (4));
    pair.feeder->waitForPostOutput (true);
}

namespace
{
    // The processed curve's outline at 100 %, in its full yellow where the bypassed area
    // does not cover it (the chain is a low-pass filter): the plot below the legend rows,
    // right of the signal-flow diagram, whose lines are yellow too.
    int processedOutlinePixels (const juce::Image& image)
    {
        const auto plot = juce::Rectangle<int> (190, 110, image.getWidth() - 230, 260);
        int count = 0;

        for (int y = plot.getY(); y < plot.getBottom(); ++y)
            for (int x = plot.getX(); x < plot.getRight(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() < 100)
                    ++count;

        return count;
    }
}

TEST_F (HostedEditor, OneNaNOrInfinityFromTheChainLeavesTheSpectrumCurves)
{
    // The post's window open in the Spectrum mode (EXP AVG); the chain under test puts
    // out one NaN, or one +Inf; 3 s of audio later the processed curve is still drawn.
    const std::pair<const char*, float> glitches[] = { { "NaN", std::numeric_limits<float>::quiet_NaN() },
                                                       { "Inf", std::numeric_limits<float>::infinity() } };

    for (const auto& [name, value] : glitches)
    {
        SCOPED_TRACE (name);
        HostedPair pair (3);
        pair.feeder->waitForPostOutput (true);   // the pair connects
        // Right of where the other tests read their windows at 100 %.
        HostEditorWindow window (*pair.post, { 1000, 40 });
        ASSERT_TRUE (window.isOpen());

        const auto drawsProcessed = [] (const juce::Image& image)
        {
            return showsConnectedWindow (image, 1.0f, true) && processedOutlinePixels (image) > 200;
        };

        const auto before = window.captureUncovered (drawsProcessed);
        savePicture (before, juce::String ("post-glitch-") + name + "-before");
        const auto drawnBefore = processedOutlinePixels (before);
        ASSERT_GT (drawnBefore, 200);

        pair.feeder->putOutOnce (value);
        const auto glitchBlock = pair.feeder->getBlocksPlayed();
        const auto threeSeconds = (int) std::ceil (3.0 * pair.sampleRate / HostedPair::blockSize);
        MessageLoop::runUntil ([&] { return pair.feeder->getBlocksPlayed() > glitchBlock + threeSeconds; });

        const auto after = window.captureUncovered (drawsProcessed);
        savePicture (after, juce::String ("post-glitch-") + name + "-after");
        EXPECT_GT (processedOutlinePixels (after), drawnBefore / 2);
    }
}
