#include "support/ComponentSnapshot.h"
#include "support/DrawnTextRecorder.h"
#include "support/GeneratedSweep.h"
#include "support/MessageLoop.h"
#include "support/SpectrumViewRig.h"
#include "support/SyntheticMouse.h"
#include "support/TestSignals.h"
#include "controls/ColourPalette.h"
#include "views/AnalysisValues.h"
#include "views/spectrum/HammersteinIdentifier.h"
#include "views/spectrum/NoteName.h"
#include "views/spectrum/SpectrumCurveBuilder.h"
#include "views/spectrum/SpectrumPlotPainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <thread>

namespace
{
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

    // A fill colour as written: the palette colour with its hue turned and the alpha byte
    // round(alpha x 255).
    juce::Colour fill (juce::uint32 argb, float hueOffset, float alpha)
    {
        return juce::Colour (argb).withRotatedHue (hueOffset).withAlpha ((juce::uint8) juce::roundToInt (alpha * 255.0f));
    }

    constexpr juce::uint32 yellow = 0xffffff00, accent = 0xff00aeef, lightYellow = 0xffffff48, steelBlue = 0xff4d87a3;

    // The smallest rectangle holding every pixel that differs between two images of one size.
    juce::Rectangle<int> changedArea (const juce::Image& a, const juce::Image& b)
    {
        const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly), second (b, juce::Image::BitmapData::readOnly);
        juce::Rectangle<int> area;

        for (int y = 0; y < a.getHeight(); ++y)
        {
            if (std::memcmp (first.getLinePointer (y), second.getLinePointer (y), (size_t) (a.getWidth() * first.pixelStride)) == 0)
                continue;

            for (int x = 0; x < a.getWidth(); ++x)
                if (first.getPixelColour (x, y) != second.getPixelColour (x, y))
                    area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
        }

        return area;
    }

    // The texts one frame draws, recorded glyph by glyph at zoom 100 and scale 1.
    DrawnTextRecorder textsOf (SpectrumViewRig& rig)
    {
        return DrawnTextRecorder (rig.width, rig.height, [&] (juce::Graphics& g) { rig.view->paintAtScale (g, 1.0f); });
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
        rig.processor.settings.speAnaOscilloParameter.modes[0].spaAvgMode = 3;    // a plain mean: settled at once
        rig.processor.settings.speAnaOscilloParameter.modes[0].showB = false;
        rig.processor.settings.speAnaOscilloParameter.modes[0].showDiff = false;

        const auto signal = TestSignals::sine (6 * n, 1.0f, (double) bin / n);
        rig.feed (AnalysisFrames::dualMono (signal, std::vector<float> (signal.size(), 0.0f)));
        const auto image = rig.renderForReview ("sine-" + juce::String (scaling.zoomPercent) + "-" + juce::String (scaling.renderScale),
                                                scaling.renderScale);

        const auto axes = rig.view->getAxes();
        const auto s = scaling.renderScale, z = (float) scaling.zoomPercent / 100.0f;
        const auto x = (int) (axes.x.valueToPixel (f) * s);
        const auto y = (int) (axes.y1.valueToPixel (expectedLevel) * s);
        const auto plotTop = (int) ((float) axes.y1.pixelEnd * s);

        // The outline's half thickness, plus a pixel of anti-aliasing.
        const auto top = topmost (image, x - 1, x + 1, plotTop, y + 20, yellowish);
        EXPECT_NEAR (top, y, 1.0 + 0.625 * z);

        // Nothing of the area rises above the peak anywhere in the plot (left of the legend).
        EXPECT_EQ (topmost (image, (int) ((float) axes.x.pixelStart * s) + 2, (int) ((float) axes.x.pixelEnd * s - 80.0f * z * s),
                            plotTop + 1, y - (int) (2 + 0.625f * z), yellowish), -1);
    }
}

TEST (SpectrumAnalyzerDisplay, LegendRowsRunOnAcrossTwoSeries)
{
    // Target 5 (L and R): two sets of curves, both at three quarters of the alpha; the
    // second set's rows follow the first's, with its hue turned by 0.25.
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
            // Highlight edges and translucency on: alpha 0.35 x 0.75.
            { 0, fill (yellow, 0.0f, 0.35f * 0.75f), true },
            { 1, fill (accent, 0.0f, 0.35f * 0.75f), true },
            { 2, juce::Colour (0xffee82ee), false },
            { 3, fill (yellow, 0.25f, 0.35f * 0.75f), true },
            { 4, fill (accent, 0.25f, 0.35f * 0.75f), true },
            { 5, juce::Colour (0xffee82ee).withRotatedHue (0.25f), false },
        };

        for (const auto& r : rows)
        {
            SCOPED_TRACE (r.row);
            const auto centreY = rowTop (r.row) + h / 2;
            const juce::Rectangle<int> middle (left + (int) (2 * zs) + 1, centreY, swatchWidth - (int) (4 * zs) - 2, 1);
            ComponentSnapshot snapshot (image);

            if (r.filled)
            {
                // Most of the swatch's middle line has the fill over black (a grid line may cross it).
                EXPECT_GT (snapshot.count (middle, ComponentSnapshot::near (over (r.colour), 3)), middle.getWidth() / 2);
            }
            else
            {
                // A line of 1.25 x z x s pixels across the row's middle, in the row's hue.
                const auto sameHue = [&] (juce::Colour c)
                {
                    return c.getBrightness() > 0.4f * r.colour.getBrightness() && std::abs (c.getHue() - r.colour.getHue()) < 0.02f;
                };

                EXPECT_GT (snapshot.count (middle.withY (centreY - 1).withHeight (2), sameHue), middle.getWidth() / 2);
                EXPECT_EQ (snapshot.count (middle.withY (centreY - 1).translated (0, -(int) (3 * zs)), sameHue), 0);
            }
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
    EXPECT_EQ (SpectrumPlotPainter::cursorReadoutText (440.0f * std::pow (2.0f, 0.25f / 12.0f), 0.0f, 0.0f, false),
               juce::String ("  446.40 Hz, A3  (+25.0 cent), Y1=   0.0"));
    EXPECT_EQ (SpectrumPlotPainter::cursorReadoutText (207.65f, -1.25f, 0.0f, false),
               juce::String ("  207.65 Hz, G#2 (  0.0 cent), Y1=  -1.2"));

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
    EXPECT_EQ (ComponentSnapshot (image).count ({ 670, 0, 49, 309 }, ComponentSnapshot::near (juce::Colour (0xff555555))), 0);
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
        const auto legendLeft = (int) ((float) axes.x.pixelEnd * s - 80.0f * (float) scaling.zoomPercent / 100.0f * s);
        EXPECT_EQ (gain.count ({ left, (int) ((float) axes.y1.pixelEnd * s) + 2, legendLeft - left, gainRow - 4 - (int) ((float) axes.y1.pixelEnd * s) }, violet), 0);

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
    // A pure gain of 0.5 has G(1) at -6.02 dB and no third branch near either level.
    struct Case { const char* name; std::function<float (float)> chain; float first, third; bool hasThird; };
    const Case cases[] = {
        { "cubic", [] (float s) { return s + 0.2f * s * s * s; }, 0.0f, 20.0f * std::log10 (0.2f), true },
        { "gain", [] (float s) { return 0.5f * s; }, 20.0f * std::log10 (0.5f), 20.0f * std::log10 (0.2f), false },
    };

    // The curves are thin lines: told apart by hue, series j turned by 0.3 j.
    const auto hueOf = [] (float turn)
    {
        return [hue = themeHighlightColour.withRotatedHue (turn).getHue()] (juce::Colour c)
        {
            const auto d = std::abs (c.getHue() - hue);
            return c.getBrightness() > 0.4f && c.getSaturation() > 0.5f && std::min (d, 1.0f - d) < 0.03f;
        };
    };
    const auto isFirst = hueOf (0.0f), isThird = hueOf (0.6f);
    const auto rate = 44100.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SpectrumViewRig rig (100, analysisModeHammerstein);
        rig.view->sampleRate = rate;
        auto& hammerstein = rig.processor.settings.hammersteinParameter;
        hammerstein.maxHarmonics = 4;
        hammerstein.showAsHHFR = false;

        const auto sweep = GeneratedSweep::render (rate);
        std::vector<float> played (sweep.size());
        std::transform (sweep.begin(), sweep.end(), played.begin(), c.chain);
        rig.feed (AnalysisFrames::dualMono (played, sweep));

        const auto axes = rig.view->getAxes();
        const auto x = (int) axes.x.valueToPixel (1000.0f);
        const auto near = [&] (const juce::Image& image, float level, const std::function<bool (juce::Colour)>& test)
        {
            const auto y = (int) axes.y1.valueToPixel (level);
            return ComponentSnapshot (image).count ({ x - 2, y - 2, 5, 5 }, test) > 0;
        };

        const auto asG = rig.renderForReview (juce::String ("hammerstein-") + c.name + "-G");
        EXPECT_TRUE (near (asG, c.first, isFirst));
        EXPECT_EQ (near (asG, c.third, isThird), c.hasThird);

        if (! c.hasThird)
            continue;

        EXPECT_FALSE (near (asG, 20.0f * std::log10 (0.05f), isThird));

        // HHFR redraws at once from the stored harmonics; no frame is fed.
        hammerstein.showAsHHFR = true;
        rig.view->recomputeHammersteinDisplay();
        const auto asHHFR = rig.renderForReview ("hammerstein-cubic-HHFR");
        EXPECT_TRUE (near (asHHFR, 20.0f * std::log10 (1.15f), isFirst));
        EXPECT_TRUE (near (asHHFR, 20.0f * std::log10 (0.05f), isThird));
        EXPECT_FALSE (near (asHHFR, c.third, isThird));

        // The debug overlay adds the reference model's curves, dashed, one per row.
        rig.processor.showDebugInfo = true;
        const auto debug = rig.renderForReview ("hammerstein-cubic-debug");
        const auto& coefficients = HammersteinIdentifier::referenceModel[2];
        const auto z1 = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * 2400.0 / rate);
        const auto h = ((double) coefficients[0] + (double) coefficients[1] * z1 + (double) coefficients[2] * z1 * z1)
                       / ((double) coefficients[3] + (double) coefficients[4] * z1 + (double) coefficients[5] * z1 * z1);
        const auto referenceY = (int) axes.y1.valueToPixel ((float) (20.0 * std::log10 (std::abs (h))));
        const auto referenceX = (int) axes.x.valueToPixel (2400.0f);
        EXPECT_GT (ComponentSnapshot (debug).count ({ referenceX - 6, referenceY - 3, 13, 7 }, isThird), 0);
        EXPECT_EQ (ComponentSnapshot (asHHFR).count ({ referenceX - 6, referenceY - 3, 13, 7 }, isThird), 0);
    }
}

//==============================================================================
TEST (SpectrumAnalyzerDisplay, ForeignRangesAndCountsDrawBoundedFrames)
{
    // Stored ranges and counts from a state this program did not write: every frame
    // still finishes, with no overflow (UBSan watches) and no endless loop (ctest's
    // timeout would stop one).
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    const std::pair<float, float> ranges[] = { { nan, 5.0f }, { inf, -inf }, { -1.0e30f, 1.0e30f }, { 0.0f, 1.0e-6f },
                                               { 10.0f, -10.0f }, { -3.0e9f, 3.0e9f }, { 1.0e30f, 1.0e30f * 1.0001f } };

    for (const auto mode : { analysisModeSpectrum, analysisModeHammerstein })
    {
        SpectrumViewRig rig (200, mode);
        auto& settings = rig.processor.settings;
        auto& record = settings.speAnaOscilloParameter.modes[mode];
        record.showPeak = true;
        record.showDiff = true;
        record.showPhaseDiff = true;
        record.showAPhase = true;

        for (const auto& [start, end] : ranges)
        {
            SCOPED_TRACE (testing::Message() << "mode " << mode << ": " << start << " to " << end);
            record.y1rangeStart = start;
            record.y1rangeEnd = end;
            record.y2rangeStart = end;
            record.y2rangeEnd = start;
            record.spaNumMarker = start > 0.0f ? 1000000 : -5;
            record.diffAxis = 7;
            record.phaseAxis = -3;
            settings.speAnaOscilloParameter.chmode = start > 0.0f ? 99 : 6;
            settings.hammersteinParameter.maxHarmonics = start > 0.0f ? 100 : -2;
            rig.view->setLeftAxis (rig.levelAxisPreset);
            rig.view->setRightAxis (rig.diffAxisPreset);

            // A range that is no number keeps the preset's.
            const auto axes = rig.view->getAxes();
            EXPECT_TRUE (std::isfinite (axes.y1.valueStart) && std::isfinite (axes.y1.valueEnd));

            rig.view->newDataAvailable = true;
            rig.render (2.0f);

            // Dragging the broken axis moves it within the limits.
            SyntheticMouse mouse (*rig.view);
            mouse.down ({ 60, 160 });
            mouse.drag ({ 60, 260 });
            mouse.up ({ 60, 260 });
            rig.render (1.0f);
        }
    }
}

//==============================================================================
TEST (SpectrumAnalyzerDisplay, NoiseAreasTakeTheirFillByHighlightAndTranslucency)
{
    // White noise of variance 1/12 at 44.1 kHz shows at 10 log10(2 / 12 / 44100) =
    // -54.2 dB per Hz (the Hann window's loss put back), the bypassed copy at a tenth
    // of the amplitude 20 dB lower: at 1.3 kHz (between grid lines) the row of -64 dB
    // lies inside A alone, the row of -95 dB inside both.
    struct Case { bool edges, translucent; juce::Colour fillA, fillB; };
    const Case cases[] = {
        { true, true, fill (yellow, 0.0f, 0.35f), fill (accent, 0.0f, 0.35f) },
        { true, false, fill (yellow, 0.0f, 1.0f), fill (accent, 0.0f, 1.0f) },
        { false, true, fill (lightYellow, 0.0f, 0.7f), fill (steelBlue, 0.0f, 0.7f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "edges " << c.edges << ", translucent " << c.translucent);
        SpectrumViewRig rig;
        auto& mode = rig.processor.settings.speAnaOscilloParameter.modes[0];
        mode.spaAvgMode = 3;
        mode.spaSlope = 0.0f;
        mode.spaHighlightEdge = c.edges;
        rig.processor.settings.speAnaOscilloParameter.translucent = c.translucent;

        const auto processed = TestSignals::whiteNoise (44100, 3);
        std::vector<float> bypassed (processed.size());
        std::transform (processed.begin(), processed.end(), bypassed.begin(), [] (float s) { return 0.1f * s; });

        rig.feed (AnalysisFrames::dualMono (processed, bypassed));
        const auto image = rig.renderForReview (juce::String ("noise-") + (c.edges ? "edges" : "plain") + (c.translucent ? "-translucent" : "-opaque"));

        const auto axes = rig.view->getAxes();
        const auto x = (int) axes.x.valueToPixel (1300.0f);
        const auto black = juce::Colour (0xff000000);
        const auto aOnly = black.overlaidWith (c.fillA);
        const auto both = aOnly.overlaidWith (c.fillB);
        EXPECT_TRUE (ComponentSnapshot::matches (image.getPixelAt (x, (int) axes.y1.valueToPixel (-64.0f)), aOnly, 3));
        EXPECT_TRUE (ComponentSnapshot::matches (image.getPixelAt (x, (int) axes.y1.valueToPixel (-95.0f)), both, 3));
    }
}

TEST (SpectrumAnalyzerDisplay, PeakMarkersPointAtTheLoudestBins)
{
    // Two sines on exact bins, window off: 1 at bin 46 (1981 Hz) and 0.1 at bin 12
    // (517 Hz), 20 dB apart; with one marker allowed only the louder gets one.
    constexpr int n = 1024;
    const auto rate = 44100.0;

    for (const auto markers : { 2, 1 })
    {
        SCOPED_TRACE (markers);
        SpectrumViewRig rig;
        rig.view->windowEnabled = false;
        rig.view->resetRequest = true;
        rig.waitForReset();
        auto& mode = rig.processor.settings.speAnaOscilloParameter.modes[0];
        mode.spaAvgMode = 3;
        mode.showPeak = true;
        mode.showB = false;
        mode.spaNumMarker = markers;

        auto signal = TestSignals::sine (6 * n, 1.0f, 46.0 / n);
        const auto quiet = TestSignals::sine (6 * n, 0.1f, 12.0 / n);

        for (size_t i = 0; i < signal.size(); ++i)
            signal[i] += quiet[i];

        rig.feed (AnalysisFrames::dualMono (signal, std::vector<float> (signal.size(), 0.0f)));
        auto& mouse = *rig.view;
        SyntheticMouse (mouse).enter ({ 400, 200 });
        const auto image = rig.renderForReview ("sine-peaks-" + juce::String (markers));

        const auto axes = rig.view->getAxes();
        const auto marker = themeHighlightBrightColour;
        const auto triangleAt = [&] (int bin, float amplitude)
        {
            const auto f = (float) (bin * rate / n);
            const auto level = 20.0f * std::log10 (amplitude) + 10.0f * std::log10 ((float) n / (2.0f * (float) rate))
                             + 4.5f * std::log2 (f / 1000.0f);
            const auto x = axes.x.valueToPixel (f), y = axes.y1.valueToPixel (level);
            return ComponentSnapshot (image).count (juce::Rectangle<int> ((int) x - 1, (int) (y - 4.5f), 3, 3),
                                                   ComponentSnapshot::near (marker, 12)) > 0;
        };

        EXPECT_TRUE (triangleAt (46, 1.0f));
        EXPECT_EQ (triangleAt (12, 0.1f), markers == 2);

        // Each marker names its bin's frequency and level: 46 x 44100 / 1024 = 1981.05 Hz
        // at -19.35 + 4.5 log2 (1.98105) = -14.91 dB, and 516.80 Hz at -43.64 dB.
        const auto texts = textsOf (rig);
        EXPECT_TRUE (texts.drewWhole ("1981.1 Hz") && texts.drewWhole ("-14.9 dB"));
        EXPECT_EQ (texts.drewWhole ("516.8 Hz") && texts.drewWhole ("-43.6 dB"), markers == 2);
    }
}

TEST (SpectrumAnalyzerDisplay, FrequencyResponseOfAPeakingFilter)
{
    // A peaking filter of +6 dB at 1 kHz (Q 1) through the pulse train: the Gain curve
    // tops at 6 dB at 1 kHz and falls to 0 dB far from it.
    const auto rate = 44100.0;
    const auto a = std::pow (10.0, 6.0 / 40.0);
    const auto w0 = 2.0 * juce::MathConstants<double>::pi * 1000.0 / rate;
    const auto alpha = std::sin (w0) / 2.0;
    const double b[] = { 1.0 + alpha * a, -2.0 * std::cos (w0), 1.0 - alpha * a };
    const double den[] = { 1.0 + alpha / a, -2.0 * std::cos (w0), 1.0 - alpha / a };

    SpectrumViewRig rig (100, analysisModeFrequencyResponse);
    rig.processor.settings.speAnaOscilloParameter.fftOrder = 12;
    rig.view->prepareFft();
    rig.view->resetRequest = true;
    rig.waitForReset();

    const auto train = pulses (10 * 4096, 4096, 0.01f);
    const auto filtered = TestSignals::biquad (train, b, den);
    rig.feed (AnalysisFrames::dualMono (filtered, train));
    rig.renderForReview ("response-peaking");

    // The phase is drawn over the gain where both are near 0: look at the gain alone.
    rig.processor.settings.speAnaOscilloParameter.modes[analysisModeFrequencyResponse].showPhaseDiff = false;
    const auto image = rig.render();

    const auto axes = rig.view->getAxes();
    const auto violet = [] (juce::Colour c) { return c.getRed() > 150 && c.getBlue() > 150 && c.getGreen() < 160; };
    const auto curveNear = [&] (float f, float level)
    {
        const auto x = (int) axes.x.valueToPixel (f), y = (int) axes.y1.valueToPixel (level);
        return ComponentSnapshot (image).count ({ x - 1, y - 2, 3, 5 }, violet) > 0;
    };

    EXPECT_TRUE (curveNear (1000.0f, 6.0f));
    EXPECT_TRUE (curveNear (50.0f, 0.0f));
    EXPECT_TRUE (curveNear (15000.0f, 0.0f));
    EXPECT_FALSE (curveNear (1000.0f, 0.0f));
}

//==============================================================================
TEST (SpectrumAnalyzerDisplay, ProgressRateAndVisibilityReachTheirReaders)
{
    struct Recorder : ProgressListener
    {
        Recorder (std::vector<std::pair<int, double>>& log, int id) : calls (log), name (id) {}
        void progressChanged (double progress) override   { calls.push_back ({ name, progress }); }
        std::vector<std::pair<int, double>>& calls;
        int name;
    };

    SpectrumViewRig rig;
    auto& view = *rig.view;
    std::vector<std::pair<int, double>> calls;
    Recorder first (calls, 1), second (calls, 2);
    view.progressListeners.add (&first);
    view.progressListeners.add (&second);

    // Every 50 ms the fill ratio goes to each listener in list order.
    view.fillRatio = 0.25f;
    MessageLoop::runUntil ([&] { return calls.size() >= 4; });
    EXPECT_EQ (calls[0], std::make_pair (1, 0.25));
    EXPECT_EQ (calls[1], std::make_pair (2, 0.25));
    view.progressListeners.removeFirstMatchingValue (&first);
    view.progressListeners.removeFirstMatchingValue (&second);

    // The editor copies the processor's rate, 0 until the host prepares it: ignored.
    view.sampleRate = 48000.0;
    view.sampleRate = 0.0;
    view.sampleRate = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ (view.sampleRate.get(), 48000.0);

    // Hidden, the worker leaves the queue alone; shown again, it drains it.
    view.setVisible (false);
    std::this_thread::sleep_for (std::chrono::milliseconds (30));
    const std::vector<float> block (1000, 0.1f);
    const float* channels[] = { block.data(), block.data(), block.data(), block.data() };
    rig.processor.spectrumFifo.write (channels, 4, 1000, false);
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_EQ (rig.processor.spectrumFifo.getNumReady(), 1000);
    view.setVisible (true);
    rig.feed (AnalysisFrames::dualMono ({}, {}));
    EXPECT_EQ (rig.processor.spectrumFifo.getNumReady(), 0);
}

TEST (SpectrumAnalyzerDisplay, AreaEndingInsideThePlotKeepsItsOutlinedSide)
{
    // At 22.05 kHz the last bin of 1024 lies at 511 x 22050 / 1024 = 11003 Hz, inside the
    // plot: with highlight edges the area's right side is stroked in the outline colour
    // from the curve down to the plot's bottom, and nothing is drawn right of it.
    constexpr double rate = 22050.0;
    const auto lastBin = (float) (511.0 * rate / 1024.0);
    // Brighter than the translucent fill (89, 89, 0) by far, even where anti-aliasing
    // splits the 1.25-pixel line over two columns.
    const auto outline = [] (juce::Colour c) { return c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() < 80; };

    for (const auto& scaling : scalings)
    {
        SCOPED_TRACE (testing::Message() << scaling.zoomPercent << " %, scale " << scaling.renderScale);
        SpectrumViewRig rig (scaling.zoomPercent);
        rig.view->sampleRate = rate;
        auto& mode = rig.processor.settings.speAnaOscilloParameter.modes[0];
        mode.spaAvgMode = 3;
        mode.showB = false;
        mode.showDiff = false;
        rig.view->resetRequest = true;
        rig.waitForReset();

        rig.feed (AnalysisFrames::dualMono (TestSignals::whiteNoise (8 * 1024, 5), std::vector<float> (8 * 1024, 0.0f)));
        const auto image = rig.renderForReview ("low-rate-edge-" + juce::String (scaling.zoomPercent) + "-" + juce::String (scaling.renderScale),
                                                scaling.renderScale);

        const auto axes = rig.view->getAxes();
        const auto s = scaling.renderScale, z = (float) scaling.zoomPercent / 100.0f;
        const auto x = (int) (axes.x.valueToPixel (lastBin) * s);
        const auto reach = (int) std::ceil (0.625f * z) + 1;

        for (const auto level : { -110.0f, -115.0f })
        {
            const auto y = (int) (axes.y1.valueToPixel (level) * s);
            EXPECT_NE (topmost (image, x - reach, x + reach, y, y + 1, outline), -1) << "no side at " << level << " dB";
            EXPECT_EQ (topmost (image, x + reach + 1, x + reach + 20, y, y + 1, yellowish), -1) << "area beyond the side";
        }
    }
}

//==============================================================================
TEST (SpectrumAnalyzerDisplay, CrosshairStaysInsideThePlot)
{
    // With the pointer over the left margin (level labels and handles) or the bottom
    // margin (frequency labels) the line through the margin is clipped away and the one
    // across the plot is drawn. The pointer sits on a pixel centre, so that a line of
    // thickness 1 covers one column or row at full colour.
    const auto crosshair = ComponentSnapshot::near (juce::Colour (0xffd3d3d3), 3);

    for (const auto& scaling : scalings)
    {
        SCOPED_TRACE (testing::Message() << scaling.zoomPercent << " %, scale " << scaling.renderScale);
        SpectrumViewRig rig (scaling.zoomPercent);
        const auto axes = rig.view->getAxes();
        const auto s = scaling.renderScale, zs = (float) scaling.zoomPercent / 100.0f * s;
        const auto left = (int) ((float) axes.x.pixelStart * s), right = (int) ((float) axes.x.pixelEnd * s);
        const auto top = (int) ((float) axes.y1.pixelEnd * s), bottom = (int) ((float) axes.y1.pixelStart * s);
        const auto marginX = left - (int) (15.0f * zs), marginY = bottom + (int) (10.0f * zs);
        const auto middleX = (left + right) / 2, middleY = (top + bottom) / 2;

        struct Case { const char* where; int x, y; juce::Rectangle<int> clipped, drawn; };
        const Case cases[] = {
            { "left", marginX, middleY, { marginX, top, 1, bottom - top }, { left + 1, middleY, right - left - 2, 1 } },
            { "bottom", middleX, marginY, { left, marginY, right - left, 1 }, { middleX, top + 1, 1, bottom - top - 2 } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.where);
            rig.view->mouseInside = true;
            rig.view->mousePosition = juce::Point<float> (((float) c.x + 0.5f) / s, ((float) c.y + 0.5f) / s);
            const ComponentSnapshot image (rig.renderForReview (juce::String ("crosshair-") + c.where + "-" + juce::String (scaling.zoomPercent)
                                                                + "-" + juce::String (scaling.renderScale), s));

            EXPECT_EQ (image.count (c.clipped, crosshair), 0);
            EXPECT_GT (image.count (c.drawn, crosshair), c.drawn.getWidth() * c.drawn.getHeight() / 2);
        }
    }
}

TEST (SpectrumAnalyzerDisplay, CurvesStayBelowTheTopBorderAtScaleTwo)
{
    // Loud noise fills the plot to its top for any range ending below -60 dB. Where the
    // axis puts the end a hair above a whole pixel, the border lies at int (y x 2), and a
    // clip truncated before scaling would begin a row above it.
    SpectrumViewRig rig;
    auto& mode = rig.processor.settings.speAnaOscilloParameter.modes[0];
    mode.spaAvgMode = 3;
    mode.showB = false;
    mode.showDiff = false;

    std::optional<std::pair<float, float>> range;

    for (float start = -120.0f; start < -100.0f && ! range; start += 1.0f)
    {
        for (float end = -70.0f; end < -60.0f && ! range; end += 1.0f)
        {
            mode.y1rangeStart = start;
            mode.y1rangeEnd = end;
            rig.view->setLeftAxis (rig.levelAxisPreset);
            const auto y = rig.view->getAxes().y1.valueToPixel (end);

            if ((int) (y * 2.0f) != (int) y * 2)
                range = std::make_pair (start, end);
        }
    }

    ASSERT_TRUE (range.has_value()) << "no range in the table leaves a fraction at its end";
    rig.feed (AnalysisFrames::dualMono (TestSignals::whiteNoise (8 * 1024, 9), std::vector<float> (8 * 1024, 0.0f)));
    const auto image = rig.renderForReview ("top-border-scale-2", 2.0f);

    const auto axes = rig.view->getAxes();
    const auto border = (int) (axes.y1.valueToPixel (range->second) * 2.0f);
    const auto left = (int) ((float) axes.x.pixelStart * 2.0f), right = (int) ((float) axes.x.pixelEnd * 2.0f);
    EXPECT_EQ (topmost (image, left + 2, right - 2, border - 3, border, yellowish), -1)
        << "range " << range->first << " to " << range->second << ", border at " << border;
}

TEST (SpectrumAnalyzerDisplay, GuardComparesLengthsInPhysicalPixels)
{
    // FFT size 256 over a plot 285 logical pixels tall: the limit is 256 x 285 x 0.5 =
    // 36480 logical pixels. A phase difference that flips across the whole height k
    // times is k x 285 logical pixels long at every rendering scale.
    struct Case { float renderScale; int flips; bool drawn; };
    const Case cases[] = { { 1.0f, 100, true }, { 2.0f, 100, true }, { 1.0f, 150, false }, { 2.0f, 150, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "scale " << c.renderScale << ", " << c.flips << " flips");
        AxisSet axes { Axis (50, 669, 20.0f, 20000.0f, true), Axis (305, 20, -20.0f, 20.0f, false), Axis (305, 20, -180.0f, 180.0f, false) };
        axes.renderScale = c.renderScale;

        FreqResponseSeries series;
        auto& path = series.phaseDiffPath;
        path.startNewSubPath (50.0f * c.renderScale, 20.0f * c.renderScale);

        for (int i = 1; i <= c.flips; ++i)
            path.lineTo ((50.0f + 0.01f * (float) i) * c.renderScale, (i % 2 == 1 ? 305.0f : 20.0f) * c.renderScale);

        SpectrumCurveBuilder::Options options;
        options.analysisMode = analysisModeFrequencyResponse;
        options.fftLength = 256;
        options.showA = options.showB = options.showDiff = false;
        options.showPhaseDiff = true;

        EXPECT_EQ (SpectrumCurveBuilder::passesGuard (series, axes, options), c.drawn);
    }
}

TEST (SpectrumAnalyzerDisplay, LegendsNameTheCurvesOfEachMode)
{
    // Captions blanked, so that only legends can hold these words.
    struct Case
    {
        const char* name;
        int mode;
        std::function<void (SandwichParameterForSerialization&)> setUp;
        std::vector<const char*> drawn, notDrawn;
    };

    const Case cases[] = {
        { "spectrum", analysisModeSpectrum,
          [] (auto& s) { s.speAnaOscilloParameter.modes[0].showDiff = true; s.speAnaOscilloParameter.modes[0].showPhaseDiff = true; },
          { "Processed", "Bypassed", "Diff", "Phase diff" }, { "Gain", "Processed phase" } },
        { "spectrum with phases", analysisModeSpectrum,   // the longest names, wider than their rows
          [] (auto& s) { s.speAnaOscilloParameter.modes[0].showAPhase = true; s.speAnaOscilloParameter.modes[0].showBPhase = true; },
          { "Processed phase", "Bypassed phase" }, {} },
        { "frequency response", analysisModeFrequencyResponse, [] (auto&) {},
          { "Gain", "Phase" }, { "Diff", "Phase diff", "Processed" } },
        { "Hammerstein, HHFR", analysisModeHammerstein,
          [] (auto& s) { s.hammersteinParameter.showAsHHFR = true; s.hammersteinParameter.maxHarmonics = 2;
                         s.speAnaOscilloParameter.modes[4].showAPhase = true; },
          { "HHFR(1)", "Processed phase", "HHFR(3)" }, { "G(1)", "HHFR(5)" } },
        { "Hammerstein, G", analysisModeHammerstein,
          [] (auto& s) { s.hammersteinParameter.showAsHHFR = false; s.hammersteinParameter.maxHarmonics = 2; },
          { "G(1)", "G(2)" }, { "HHFR(1)", "G(3)" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SpectrumViewRig rig (100, c.mode);
        c.setUp (rig.processor.settings);
        rig.view->leftAxisCaption = juce::String();
        rig.view->rightAxisCaption = juce::String();
        rig.renderForReview (juce::String ("legends-") + c.name);
        const auto texts = textsOf (rig);

        for (const auto* text : c.drawn)
            EXPECT_TRUE (texts.drewWhole (text)) << text;

        for (const auto* text : c.notDrawn)
            EXPECT_FALSE (texts.drewWhole (text)) << text;
    }
}

TEST (SpectrumAnalyzerDisplay, CaptionsAndHandleValuesAreDrawnWhereShown)
{
    // The handle shows the end of the range it moves, as a whole number; the ranges,
    // -73 to 13 on the left and -13 to 17 on the right, end off the grid's labels (every
    // 10 and every 5). The right axis's caption and handles are not shown in the
    // Hammerstein mode.
    struct Case { const char* name; int mode; int hover; std::vector<const char*> drawn, notDrawn; };
    const Case cases[] = {
        { "spectrum", analysisModeSpectrum, -1, { "Gain[dB]", "Diff[dB]" }, { "-73", "13", "17" } },
        { "lower left handle", analysisModeSpectrum, 1, { "-73" }, { "13", "17" } },
        { "upper right handle", analysisModeSpectrum, 12, { "17" }, { "-73", "13" } },
        { "whole left axis", analysisModeSpectrum, 4, { "-73", "13" }, { "17" } },
        { "frequency response", analysisModeFrequencyResponse, -1, { "Gain[dB]", "Phase[deg]" }, {} },
        { "Hammerstein", analysisModeHammerstein, 12, { "Gain[dB]" }, { "Phase[deg]", "17" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SpectrumViewRig rig (100, c.mode);
        auto& record = rig.processor.settings.speAnaOscilloParameter.modes[c.mode];
        record.y1rangeStart = -73.0f;
        record.y1rangeEnd = 13.0f;
        record.y2rangeStart = -13.0f;
        record.y2rangeEnd = 17.0f;
        rig.applyMode (c.mode);
        rig.view->hoverHandle = c.hover;
        const auto texts = textsOf (rig);

        for (const auto* text : c.drawn)
            EXPECT_TRUE (texts.drewWhole (text)) << text;

        for (const auto* text : c.notDrawn)
            EXPECT_FALSE (texts.drewWhole (text)) << text;
    }
}

TEST (SpectrumAnalyzerDisplay, HandlesAreHitWhereTheyAreDrawnAtEveryScale)
{
    // Each end handle is drawn as a grey box; the pointer at the box's centre, in
    // logical pixels, hovers and presses that handle.
    for (const auto& scaling : scalings)
    {
        SCOPED_TRACE (testing::Message() << scaling.zoomPercent << " %, scale " << scaling.renderScale);
        SpectrumViewRig rig (scaling.zoomPercent);
        auto& view = *rig.view;
        SyntheticMouse mouse (view);
        const auto s = scaling.renderScale;
        mouse.enter ({ 300, 160 });

        for (const auto code : { 1, 2, 11, 12 })
        {
            SCOPED_TRACE (code);
            view.hoverHandle = -1;
            const auto without = rig.render (s);
            view.hoverHandle = code;
            const auto box = changedArea (without, rig.render (s));
            ASSERT_FALSE (box.isEmpty());
            const auto centre = box.toFloat().getCentre() / s;

            view.hoverHandle = -1;
            mouse.move (centre);
            EXPECT_EQ (view.hoverHandle.get(), code);
            mouse.down (centre);
            EXPECT_EQ (view.dragHandle.get(), code);
            mouse.up (centre);
        }
    }
}

TEST (SpectrumAnalyzerDisplay, ResizeWithoutNewDataRedrawsTheCurvesOnTheNewAxes)
{
    // The sine of the first test, fed once; the view then shrinks and no frame follows.
    constexpr int n = 1024, bin = 23;
    const auto f = (float) (bin * 44100.0 / n);
    const auto level = 10.0f * std::log10 ((float) n / (2.0f * 44100.0f)) + 4.5f * std::log2 (f / 1000.0f);

    SpectrumViewRig rig;
    rig.view->windowEnabled = false;
    rig.view->resetRequest = true;
    rig.waitForReset();
    rig.processor.settings.speAnaOscilloParameter.modes[0].spaAvgMode = 3;
    rig.processor.settings.speAnaOscilloParameter.modes[0].showB = false;
    rig.processor.settings.speAnaOscilloParameter.modes[0].showDiff = false;
    const auto signal = TestSignals::sine (6 * n, 1.0f, (double) bin / n);
    rig.feed (AnalysisFrames::dualMono (signal, std::vector<float> (signal.size(), 0.0f)));
    rig.render();

    rig.view->setSize (rig.width - 200, rig.height - 100);
    ASSERT_FALSE (rig.view->newDataAvailable.load());
    const auto image = rig.renderForReview ("resized");

    const auto axes = rig.view->getAxes();
    const auto x = (int) axes.x.valueToPixel (f), y = (int) axes.y1.valueToPixel (level);
    EXPECT_NEAR (topmost (image, x - 1, x + 1, axes.y1.pixelEnd, y + 20, yellowish), y, 2);
}

TEST (SpectrumAnalyzerDisplay, RaisedHarmonicCountRedrawsOnTheCurrentScale)
{
    // The cubic of the Hammerstein test, identified with three harmonics: HHFR(3) at
    // 20 log10(0.05) dB. Lowered to one harmonic, drawn at scale 2, raised to three
    // again with no new sweep: the third is drawn on the scale-2 axes, not from paths
    // built for scale 1.
    const auto isThird = [hue = themeHighlightColour.withRotatedHue (0.6f).getHue()] (juce::Colour c)
    {
        const auto d = std::abs (c.getHue() - hue);
        return c.getBrightness() > 0.4f && c.getSaturation() > 0.5f && std::min (d, 1.0f - d) < 0.03f;
    };

    SpectrumViewRig rig (100, analysisModeHammerstein);
    rig.view->sampleRate = 44100.0;
    auto& hammerstein = rig.processor.settings.hammersteinParameter;
    hammerstein.maxHarmonics = 3;
    hammerstein.showAsHHFR = true;

    const auto sweep = GeneratedSweep::render (44100.0);
    std::vector<float> played (sweep.size());
    std::transform (sweep.begin(), sweep.end(), played.begin(), [] (float s) { return s + 0.2f * s * s * s; });
    rig.feed (AnalysisFrames::dualMono (played, sweep));
    rig.render (1.0f);

    hammerstein.maxHarmonics = 1;
    rig.render (2.0f);
    hammerstein.maxHarmonics = 3;
    const ComponentSnapshot image (rig.renderForReview ("hammerstein-raised", 2.0f));

    const auto axes = rig.view->getAxes();
    const auto at = [&] (float s)
    {
        const auto x = (int) (axes.x.valueToPixel (1000.0f) * s), y = (int) (axes.y1.valueToPixel (20.0f * std::log10 (0.05f)) * s);
        return image.count ({ x - 3, y - 3, 7, 7 }, isThird);
    };

    EXPECT_GT (at (2.0f), 0);
    EXPECT_EQ (at (1.0f), 0);
}

//==============================================================================
namespace
{
    // The curves, their markers and texts are in colour, also where a thin line blends into
    // a grid line; the grid and its labels are grey on black.
    bool inColour (juce::Colour c)
    {
        return std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) - std::min ({ c.getRed(), c.getGreen(), c.getBlue() }) > 24;
    }

    /** The plot left of the legend rows, in physical pixels. */
    juce::Rectangle<int> plotLeftOfLegends (const SpectrumViewRig& rig, float renderScale)
    {
        const auto axes = rig.view->getAxes();
        const auto s = renderScale, z = (float) rig.width / (float) SpectrumViewRig::viewWidth;
        const auto left = (int) ((float) axes.x.pixelStart * s) + 1, top = (int) ((float) axes.y1.pixelEnd * s) + 1;
        const auto right = (int) (axes.x.valueToPixel (20000.0f) * s - 80.0f * z * s);
        return { left, top, right - left, (int) ((float) axes.y1.pixelStart * s) - 1 - top };
    }

    /** Raises a reset and waits until it is carried out: the worker takes it after its
        pass, so a frame queued afterwards is read after the reset. */
    void resetAndWait (SpectrumViewRig& rig)
    {
        rig.view->resetRequest.exchange (true);
        rig.waitForReset();
        rig.feed (AnalysisFrames::dualMono (std::vector<float> (16, 0.0f), std::vector<float> (16, 0.0f)));
    }
}

TEST (SpectrumAnalyzerDisplay, AResetTakesTheCurvesAwayAtOnceLegendsStay)
{
    // Every curve of the mode shown; a reset leaves nothing of them on the plot until the
    // next frame, not even a difference of the empty averages at 0 dB.
    constexpr int n = 1024, bin = 23;
    // The phases of A and B alone are drawn in the Frequency Response case, where the
    // pulses give them straight lines: a sine's leaves them so jagged that the guard
    // would skip the series at zoom and scale 2.
    using Shown = RelaxedAtomic<bool> ModeDependentParameter::*;
    using M = ModeDependentParameter;

    struct Case
    {
        const char* name;
        int mode;
        AnalysisFrames frames;
        std::vector<Shown> shown;
        std::vector<const char*> legends;
    };

    const auto train = pulses (8 * n, n, 0.01f);
    std::vector<float> halfTrain (train.size());
    std::transform (train.begin(), train.end(), halfTrain.begin(), [] (float v) { return 0.5f * v; });

    const Case cases[] = {
        { "spectrum", analysisModeSpectrum, AnalysisFrames::dualMono (TestSignals::sine (8 * n, 0.5f, (double) bin / n), TestSignals::sine (8 * n, 1.0f, (double) bin / n)),
          { &M::showA, &M::showB, &M::showDiff, &M::showPhaseDiff, &M::showPeak },
          { "Processed", "Bypassed", "Diff", "Phase diff" } },
        { "frequency response", analysisModeFrequencyResponse, AnalysisFrames::dualMono (halfTrain, train),
          { &M::showA, &M::showB, &M::showDiff, &M::showPhaseDiff, &M::showAPhase, &M::showBPhase },
          { "Processed", "Bypassed", "Gain", "Phase", "Processed phase", "Bypassed phase" } },
    };

    for (const auto& c : cases)
    {
        for (const auto& scaling : scalings)
        {
            SCOPED_TRACE (testing::Message() << c.name << ", " << scaling.zoomPercent << " %, scale " << scaling.renderScale);
            SpectrumViewRig rig (scaling.zoomPercent, c.mode);
            auto& mode = rig.processor.settings.speAnaOscilloParameter.modes[c.mode];

            for (const auto shown : c.shown)
                mode.*shown = true;

            const auto name = juce::String ("reset-") + c.name + "-" + juce::String (scaling.zoomPercent) + "-"
                            + juce::String (scaling.renderScale);
            const auto area = plotLeftOfLegends (rig, scaling.renderScale);
            rig.feed (c.frames);
            ComponentSnapshot before (rig.renderForReview (name + "-before", scaling.renderScale));
            EXPECT_GT (before.count (area, inColour), area.getWidth());

            resetAndWait (rig);
            ComponentSnapshot after (rig.renderForReview (name + "-after", scaling.renderScale));
            EXPECT_EQ (after.count (area, inColour), 0);

            if (scaling.zoomPercent == 100 && scaling.renderScale == 1.0f)
            {
                const auto texts = textsOf (rig);

                for (const auto* legend : c.legends)
                    EXPECT_TRUE (texts.drewWhole (legend)) << legend;
            }

            // The next frame draws again.
            rig.feed (c.frames);
            EXPECT_GT (ComponentSnapshot (rig.render (scaling.renderScale)).count (area, inColour), area.getWidth());
        }
    }
}

TEST (SpectrumAnalyzerDisplay, AResetKeepsTheHammersteinPlotUntilTheNextSweep)
{
    SpectrumViewRig rig (100, analysisModeHammerstein);
    const auto sweep = GeneratedSweep::render (44100.0);
    std::vector<float> played (sweep.size());
    std::transform (sweep.begin(), sweep.end(), played.begin(), [] (float s) { return 0.5f * s; });
    rig.feed (AnalysisFrames::dualMono (played, sweep));

    const auto before = rig.renderForReview ("reset-hammerstein-before");
    EXPECT_GT (ComponentSnapshot (before).count (plotLeftOfLegends (rig, 1.0f), inColour), 200);

    resetAndWait (rig);
    const auto after = rig.renderForReview ("reset-hammerstein-after");
    EXPECT_TRUE (changedArea (before, after).isEmpty()) << changedArea (before, after).toString();
}

TEST (SpectrumAnalyzerDisplay, AViewShownOnAFullQueueAveragesOnlyWhatFollows)
{
    // The queue filled with a loud sine while the view was hidden (a closed window), then
    // the view shows and a sine 40 dB quieter follows: AVG shows the quiet one alone,
    // 10 log10(0.01^2 x 1024 / (2 x 44100)) = -59.35 dB before the slope.
    constexpr int n = 1024, bin = 23;
    constexpr double rate = 44100.0;
    const auto f = (float) (bin * rate / n);
    const auto quietLevel = 10.0f * std::log10 (1.0e-4f * (float) n / (2.0f * (float) rate)) + 4.5f * std::log2 (f / 1000.0f);

    for (const auto& scaling : scalings)
    {
        SCOPED_TRACE (testing::Message() << scaling.zoomPercent << " %, scale " << scaling.renderScale);
        SpectrumViewRig rig (scaling.zoomPercent, analysisModeSpectrum, false);
        auto& mode = rig.processor.settings.speAnaOscilloParameter.modes[0];
        mode.spaAvgMode = averageModeArithmetic;
        mode.showB = false;
        mode.showDiff = false;
        rig.view->windowEnabled = false;

        auto& fifo = rig.processor.spectrumFifo;
        const auto queued = fifo.getCapacity() - 1;
        const auto loud = AnalysisFrames::dualMono (TestSignals::sine (queued, 1.0f, (double) bin / n), std::vector<float> ((size_t) queued, 0.0f));
        ASSERT_EQ (fifo.write (loud.pointersAt (0).data(), fifo.getNumChannels(), queued, false), queued);

        rig.view->setVisible (true);
        MessageLoop::runUntil ([&] { return fifo.getNumReady() == 0; });
        rig.feed (AnalysisFrames::dualMono (TestSignals::sine (8 * n, 0.01f, (double) bin / n), std::vector<float> (8 * n, 0.0f)));

        const auto image = rig.renderForReview ("shown-on-full-queue-" + juce::String (scaling.zoomPercent) + "-"
                                                + juce::String (scaling.renderScale), scaling.renderScale);
        const auto axes = rig.view->getAxes();
        const auto s = scaling.renderScale, z = (float) scaling.zoomPercent / 100.0f;
        const auto x = (int) (axes.x.valueToPixel (f) * s);
        const auto y = (int) (axes.y1.valueToPixel (quietLevel) * s);
        const auto plotTop = (int) ((float) axes.y1.pixelEnd * s);
        EXPECT_NEAR (topmost (image, x - 1, x + 1, plotTop, y + 20, yellowish), y, 1.0 + 0.625 * z);
    }
}
