#include "support/ComponentSnapshot.h"
#include "support/GeneratedSweep.h"
#include "support/SpectrumViewRig.h"
#include "support/SyntheticMouse.h"
#include "controls/ColourPalette.h"
#include "views/NoteName.h"
#include "views/SpectrumPlotPainter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    std::vector<float> sine (int length, float amplitude, double cyclesPerSample)
    {
        std::vector<float> samples ((size_t) length);

        for (int n = 0; n < length; ++n)
            samples[(size_t) n] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * cyclesPerSample * n + 0.3);

        return samples;
    }

    std::vector<float> pulses (int length, int period, float level)
    {
        std::vector<float> samples ((size_t) length, 0.0f);

        for (int n = 0; n < length; n += period)
            samples[(size_t) n] = level;

        return samples;
    }

    bool yellowish (juce::Colour c)   { return c.getRed() > 60 && c.getGreen() > 60 && c.getBlue() < c.getRed() / 3; }

    // The topmost row of a column range whose pixel passes the test; -1 when none does.
    int topmost (const juce::Image& image, int x0, int x1, int yFrom, int yTo, const std::function<bool (juce::Colour)>& test)
    {
        for (int y = std::max (0, yFrom); y < std::min (yTo, image.getHeight()); ++y)
            for (int x = std::max (0, x0); x <= std::min (x1, image.getWidth() - 1); ++x)
                if (test (image.getPixelAt (x, y)))
                    return y;

        return -1;
    }

    struct Scaling { int zoomPercent; float renderScale; };
    const Scaling scalings[] = { { 100, 1.0f }, { 100, 2.0f }, { 200, 1.0f }, { 200, 2.0f } };
}

//==============================================================================
TEST (SpectrumAnalyzerDisplay, SineOnAnExactBinTopsTheProcessedAreaAtItsLevel)
{
    // Amplitude 1 on bin 23 of a 1024-point frame at 44.1 kHz, window off: the level is
    // 10 log10(1024 / (2 x 44100)) = -19.35 dB before the mode-0 slope.
    constexpr int n = 1024, bin = 23;
    constexpr double rate = 44100.0;
    const auto f = (float) (bin * rate / n);
    const auto expectedLevel = 10.0f * std::log10 ((float) n / (2.0f * (float) rate)) + 4.5f * std::log2 (f / 1000.0f);

    for (const auto& scaling : scalings)
    {
        SCOPED_TRACE (testing::Message() << scaling.zoomPercent << " %, scale " << scaling.renderScale);
        SpectrumViewRig rig (scaling.zoomPercent);
        rig.view->windowEnabled = false;
        rig.view->resetRequest = true;
        rig.waitForReset();
        rig.processor.settings.speAnaOscilloParameter.modes[0].showB = false;
        rig.processor.settings.speAnaOscilloParameter.modes[0].showDiff = false;

        const auto signal = sine (6 * n, 1.0f, (double) bin / n);
        rig.feed (AnalysisFrames::dualMono (signal, std::vector<float> (signal.size(), 0.0f)));
        const auto image = rig.renderForReview ("sine-" + juce::String (scaling.zoomPercent) + "-" + juce::String (scaling.renderScale));

        const auto axes = rig.view->getAxes();
        const auto s = scaling.renderScale, z = (float) scaling.zoomPercent / 100.0f;
        const auto x = (int) (axes.x.valueToPixel (f) * s);
        const auto y = (int) (axes.y1.valueToPixel (expectedLevel) * s);
        const auto plotTop = (int) ((float) axes.y1.pixelEnd * s);

        // The outline's half thickness, plus a pixel of anti-aliasing.
        const auto top = topmost (image, x - 1, x + 1, plotTop, y + 20, yellowish);
        EXPECT_NEAR (top, y, 1.0 + 0.625 * z);

        // Nothing of the area rises above the peak anywhere in the plot.
        EXPECT_EQ (topmost (image, (int) ((float) axes.x.pixelStart * s) + 2, (int) ((float) axes.x.pixelEnd * s) - 2,
                            plotTop + 1, y - (int) (2 + 0.625f * z), yellowish), -1);
    }
}

TEST (SpectrumAnalyzerDisplay, LegendRowsRunOnAcrossTwoSeries)
{
    // Target 5 (L and R): two sets of curves; the second set's rows follow the first's,
    // with its hue turned by 0.25 and its alpha scaled by 0.75.
    for (const auto& scaling : scalings)
    {
        SCOPED_TRACE (testing::Message() << scaling.zoomPercent << " %, scale " << scaling.renderScale);
        SpectrumViewRig rig (scaling.zoomPercent);
        rig.processor.settings.speAnaOscilloParameter.chmode = 5;
        rig.processor.settings.speAnaOscilloParameter.modes[0].showDiff = true;
        const auto image = rig.renderForReview ("legend-" + juce::String (scaling.zoomPercent) + "-" + juce::String (scaling.renderScale),
                                                scaling.renderScale);

        const auto axes = rig.view->getAxes();
        const auto s = scaling.renderScale, zs = (float) scaling.zoomPercent / 100.0f * s;
        const auto w = (int) (75.0f * zs), h = (int) (12.0f * zs);
        const auto left = (int) (axes.x.valueToPixel (20000.0f) * s - (float) w);
        const auto rowTop = [&] (int row) { return (int) (axes.y1.valueToPixel (0.0f) * s + 10.0f * zs + (float) (h * row)); };

        const juce::Colour black (0xff000000);
        const auto over = [&] (juce::Colour c) { return black.overlaidWith (c); };
        const auto swatchWidth = std::min (w, (int) (20.0f * zs));

        struct Row { int row; juce::Colour colour; bool filled; };
        const Row rows[] = {
            { 0, SpectrumPlotPainter::fillColourA (true, true, 0.0f, 1.0f), true },
            { 1, SpectrumPlotPainter::fillColourB (true, true, 0.0f, 1.0f), true },
            { 2, juce::Colour (0xffee82ee), false },
            { 3, SpectrumPlotPainter::fillColourA (true, true, 0.25f, 0.75f), true },
            { 4, SpectrumPlotPainter::fillColourB (true, true, 0.25f, 0.75f), true },
            { 5, juce::Colour (0xffee82ee).withRotatedHue (0.25f), false },
        };

        for (const auto& r : rows)
        {
            SCOPED_TRACE (r.row);
            const auto expected = r.filled ? over (r.colour) : r.colour;
            const auto centreY = rowTop (r.row) + h / 2;

            // Most of the swatch's middle line has the row's colour (a grid line may cross it).
            const juce::Rectangle<int> middle (left + (int) (2 * zs) + 1, centreY, swatchWidth - (int) (4 * zs) - 2, 1);
            ComponentSnapshot snapshot (image);
            EXPECT_GT (snapshot.count (middle, ComponentSnapshot::near (expected, 3)), middle.getWidth() / 2);
        }
    }
}

TEST (SpectrumAnalyzerDisplay, CursorReadoutNamesTheNoteAndItsCents)
{
    EXPECT_EQ (SpectrumPlotPainter::cursorReadoutText (440.0f, -60.0f, 4.0f, true),
               juce::String ("  440.00 Hz, A3  (  0.0 cent), Y1= -60.0, Y2=   4.0"));
    EXPECT_EQ (SpectrumPlotPainter::cursorReadoutText (440.0f, -60.0f, 4.0f, false),
               juce::String ("  440.00 Hz, A3  (  0.0 cent), Y1= -60.0"));

    // A quarter tone above A3, and a whole octave plus a semitone below it.
    EXPECT_TRUE (SpectrumPlotPainter::cursorReadoutText (440.0f * std::pow (2.0f, 0.25f / 12.0f), 0.0f, 0.0f, false)
                     .startsWith ("  452.89 Hz, A3  (+25.0 cent)"));
    EXPECT_TRUE (SpectrumPlotPainter::cursorReadoutText (207.65f, 0.0f, 0.0f, false).startsWith ("  207.65 Hz, G#2 (  0.0 cent)"));

    const std::pair<int, const char*> names[] = { { 0, "C-2" }, { 69, "A3" }, { 61, "C#3" }, { 127, "G8" }, { 128, "-" }, { -1, "-" } };

    for (const auto& [note, name] : names)
        EXPECT_EQ (getNoteName (note), juce::String (name)) << note;
}

//==============================================================================
TEST (SpectrumAnalyzerDisplay, HandlesAreHitWhereTheyAreDrawn)
{
    // At zoom 1 the plot spans x 50..669 and y 20..305: the left strip is x 20..45,
    // the right strip x 674..699; end handles are 10 pixels tall about the plot edges.
    SpectrumViewRig rig;
    auto& view = *rig.view;
    SyntheticMouse mouse (view);

    struct Case { juce::Point<float> at; int hover; int press; };
    const Case cases[] = {
        { { 30, 305 }, 1, 1 }, { { 30, 300 }, 1, 1 }, { { 30, 310 }, -1, -1 },
        { { 30, 20 }, 2, 2 }, { { 30, 15 }, 2, 2 }, { { 30, 160 }, -1, 4 },
        { { 690, 305 }, 11, 11 }, { { 690, 20 }, 12, 12 }, { { 690, 160 }, -1, 14 },
        { { 300, 305 }, -1, -1 }, { { 47, 305 }, -1, -1 },
    };

    mouse.enter ({ 300, 160 });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.at.x << ", " << c.at.y);
        mouse.move (c.at);
        EXPECT_EQ (view.hoverHandle.get(), c.hover);
        view.dragHandle = -7;
        mouse.down (c.at);
        EXPECT_EQ (view.dragHandle.get(), c.at.x > 45 && c.at.x < 674 ? -7 : c.press);   // outside the strips nothing changes
        mouse.up (c.at);
        EXPECT_EQ (view.dragHandle.get(), -1);
    }

    // Hovering the lower end shows its value in a grey box left of the axis.
    mouse.move ({ 30, 305 });
    const auto image = rig.render();
    EXPECT_TRUE (ComponentSnapshot::matches (image.getPixelAt (22, 302), juce::Colour (0xff555555)));
    EXPECT_FALSE (ComponentSnapshot::matches (image.getPixelAt (22, 17), juce::Colour (0xff555555)));
}

TEST (SpectrumAnalyzerDisplay, DraggingTheHandlesFollowsTheTable)
{
    // The left axis -120..0 dB over 285 pixels (305 to 20).
    struct Case { juce::Point<float> from; float dy; bool ctrl; float start, end; };
    const Case cases[] = {
        { { 30, 305 }, -71.0f, false, -70.0f, 0.0f },      // a quarter of the height up: start + 50
        { { 30, 305 }, -1000.0f, false, -1.0f, 0.0f },     // never past the end minus 1
        { { 30, 305 }, 1000.0f, false, -200.0f, 0.0f },    // never below -200
        { { 30, 305 }, -57.0f, true, -110.0f, 0.0f },      // with Ctrl a quarter of the fine step: + 10
        { { 30, 20 }, 285.0f, false, -120.0f, -119.0f },   // the end never below the start plus 1
        { { 30, 20 }, -1000.0f, false, -120.0f, 200.0f },
        { { 30, 160 }, 100.0f, false, -78.0f, 42.0f },     // the middle: the range follows the mouse
        { { 30, 160 }, 1000.0f, false, 80.0f, 200.0f },    // stops at 200 and keeps its span
        { { 30, 160 }, -1000.0f, false, -200.0f, -80.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.from.y << " by " << c.dy << (c.ctrl ? " with Ctrl" : ""));
        SpectrumViewRig rig;
        auto& view = *rig.view;
        SyntheticMouse mouse (view);
        const auto mods = juce::ModifierKeys (SyntheticMouse::left | (c.ctrl ? juce::ModifierKeys::ctrlModifier : 0));
        view.newDataAvailable = false;

        mouse.enter (c.from);
        mouse.down (c.from, mods);
        mouse.drag (c.from.translated (0, c.dy * 0.5f), mods);
        mouse.drag (c.from.translated (0, c.dy), mods);
        mouse.up (c.from.translated (0, c.dy), mods);

        const auto axes = view.getAxes();
        EXPECT_EQ (axes.y1.valueStart, c.start);
        EXPECT_EQ (axes.y1.valueEnd, c.end);
        EXPECT_TRUE (view.newDataAvailable.load());

        // Stored in the mode's record, so that the next preset keeps it.
        auto& mode = rig.processor.settings.speAnaOscilloParameter.modes[0];
        EXPECT_EQ (mode.y1rangeStart.get(), c.start);
        EXPECT_EQ (mode.y1rangeEnd.get(), c.end);
        view.setLeftAxis (rig.levelAxisPreset);
        EXPECT_EQ (view.getAxes().y1.valueStart, c.start);
    }
}

TEST (SpectrumAnalyzerDisplay, RightAxisDragsOnlyWhereTheModeAllowsAndRightClickResets)
{
    SpectrumViewRig rig (100, analysisModeFrequencyResponse);
    auto& view = *rig.view;
    SyntheticMouse mouse (view);

    mouse.enter ({ 690, 305 });
    mouse.down ({ 690, 305 });
    mouse.drag ({ 690, 200 });
    mouse.up ({ 690, 200 });
    EXPECT_EQ (view.getAxes().y2.valueStart, -180.0f);
    EXPECT_EQ (rig.processor.settings.speAnaOscilloParameter.modes[2].y2rangeStart.get(), 0.0f);

    // A right click anywhere restarts the averaging, also far from the axes.
    for (const auto at : { juce::Point<float> (300, 150), juce::Point<float> (2, 2), juce::Point<float> (30, 305) })
    {
        view.resetRequest = false;
        mouse.down (at, juce::ModifierKeys (SyntheticMouse::right));
        mouse.up (at, juce::ModifierKeys (SyntheticMouse::right));
        EXPECT_TRUE (view.resetRequest.load());
        EXPECT_EQ (view.getAxes().y1.valueStart, -20.0f);
    }

    // In mode 4 the right axis is hidden: hovering its handles draws nothing.
    rig.applyMode (analysisModeHammerstein);
    mouse.move ({ 690, 305 });
    const auto image = rig.render();
    EXPECT_EQ (ComponentSnapshot (image).count ({ 670, 0, 49, 325 }, ComponentSnapshot::near (juce::Colour (0xff555555))), 0);
}

//==============================================================================
TEST (SpectrumAnalyzerDisplay, FrequencyResponseOfAUnityChainIsFlat)
{
    // Pulses 1024 samples apart through a chain that changes nothing: Gain 0 dB and
    // Phase 0 degrees at every bin, both on the middle row of the plot.
    for (const auto& scaling : scalings)
    {
        SCOPED_TRACE (testing::Message() << scaling.zoomPercent << " %, scale " << scaling.renderScale);
        SpectrumViewRig rig (scaling.zoomPercent, analysisModeFrequencyResponse);
        auto& mode = rig.processor.settings.speAnaOscilloParameter.modes[analysisModeFrequencyResponse];
        mode.showA = false;
        mode.showB = false;
        mode.showDiff = true;
        mode.showPhaseDiff = false;

        const auto train = pulses (8 * 1024, 1024, 0.01f);
        rig.feed (AnalysisFrames::dualMono (train, train));

        const auto axes = rig.view->getAxes();
        const auto s = scaling.renderScale;
        const auto left = (int) ((float) axes.x.pixelStart * s) + 3, right = (int) ((float) axes.x.pixelEnd * s) - 3;
        const auto gainRow = (int) (axes.y1.valueToPixel (0.0f) * s);
        const auto violet = [] (juce::Colour c) { return c.getRed() > 150 && c.getBlue() > 150 && c.getGreen() < 160; };
        const auto green = [] (juce::Colour c) { return c.getGreen() > 150 && c.getRed() < 170 && c.getBlue() < 170; };

        auto image = rig.renderForReview ("response-gain-" + juce::String (scaling.zoomPercent) + "-" + juce::String (s), s);
        ComponentSnapshot gain (image);
        EXPECT_GT (gain.count ({ left, gainRow - 1, right - left, 3 }, violet), (right - left) * 9 / 10);
        EXPECT_EQ (gain.count ({ left, (int) ((float) axes.y1.pixelEnd * s) + 2, right - left, gainRow - 4 - (int) ((float) axes.y1.pixelEnd * s) }, violet), 0);

        // Switching curves redraws from the same results.
        mode.showDiff = false;
        mode.showPhaseDiff = true;
        ComponentSnapshot phase (rig.render (s));
        const auto phaseRow = (int) (axes.y2.valueToPixel (0.0f) * s);
        EXPECT_GT (phase.count ({ left, phaseRow - 1, right - left, 3 }, green), (right - left) * 9 / 10);
        EXPECT_EQ (phase.count ({ left, gainRow - 1, right - left, 3 }, violet), 0);
    }
}

TEST (SpectrumAnalyzerDisplay, HammersteinBranchesOfACubicAndSwitchingWithoutANewSweep)
{
    // y = x + 0.2 x^3 identified from one sweep: G(1) at 0 dB and G(3) at
    // 20 log10(0.2) = -13.98 dB; as HHFR the third harmonic shows at 20 log10(0.05).
    const auto rate = 44100.0;
    SpectrumViewRig rig (100, analysisModeHammerstein);
    rig.view->sampleRate = rate;
    auto& hammerstein = rig.processor.settings.hammersteinParameter;
    hammerstein.maxHarmonics = 4;
    hammerstein.showAsHHFR = false;

    const auto sweep = GeneratedSweep::render (rate);
    std::vector<float> cubic (sweep.size());
    std::transform (sweep.begin(), sweep.end(), cubic.begin(), [] (float s) { return s + 0.2f * s * s * s; });
    rig.feed (AnalysisFrames::dualMono (cubic, sweep));

    const auto axes = rig.view->getAxes();
    const auto x = (int) axes.x.valueToPixel (1000.0f);
    const auto thirdHue = themeHighlightColour.withRotatedHue (0.6f);
    const auto isThird = [thirdHue] (juce::Colour c) { return ComponentSnapshot::matches (c, thirdHue, 40); };
    const auto isFirst = [] (juce::Colour c) { return ComponentSnapshot::matches (c, themeHighlightColour, 40); };

    const auto near = [&] (const juce::Image& image, float level, const std::function<bool (juce::Colour)>& test)
    {
        const auto y = (int) axes.y1.valueToPixel (level);
        return ComponentSnapshot (image).count ({ x - 2, y - 2, 5, 5 }, test) > 0;
    };

    const auto asG = rig.renderForReview ("hammerstein-cubic-G");
    EXPECT_TRUE (near (asG, 0.0f, isFirst));
    EXPECT_TRUE (near (asG, 20.0f * std::log10 (0.2f), isThird));
    EXPECT_FALSE (near (asG, 20.0f * std::log10 (0.05f), isThird));

    // HHFR redraws at once from the stored harmonics; no frame is fed.
    hammerstein.showAsHHFR = true;
    rig.view->recomputeHammersteinDisplay();
    const auto asHHFR = rig.renderForReview ("hammerstein-cubic-HHFR");
    EXPECT_TRUE (near (asHHFR, 20.0f * std::log10 (1.15f), isFirst));
    EXPECT_TRUE (near (asHHFR, 20.0f * std::log10 (0.05f), isThird));
    EXPECT_FALSE (near (asHHFR, 20.0f * std::log10 (0.2f), isThird));
}
