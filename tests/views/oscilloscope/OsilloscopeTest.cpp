/*
 * Tests the oscilloscope view by painting it into images and probing pixels by colour, plus the
 * time grid that places its vertical lines and labels. Each test builds an OsilloscopeViewRig with
 * its options, sets mode parameters and feeds dual-mono frames of processed and bypassed samples.
 * It then paints at a rendering scale and reads pixels at logical positions from the rig's timeX,
 * ioX and levelY, multiplied by that scale. Yellow marks the processed curve, the accent colour
 * the bypassed, violet their difference, white the input-versus-output dots and equal-channel grey
 * the grid lines. Later tests check skipped drawing, rebuild counting, the debug overlay, the
 * worker's visibility, teardown under OpenGL and the review pictures.
 */
#include "support/ComponentSnapshot.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"
#include "support/OsilloscopeViewRig.h"
#include "views/oscilloscope/ScopeTimeGrid.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
    // Values that PaintSkipsWhatItCannotDraw writes into rate, range, scale and gain settings to
    // check that painting copes with them.
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinite = std::numeric_limits<float>::infinity();

    // Starts at phase zero with no silent lead; the period is in samples and the peak equals the
    // amplitude.
    std::vector<float> sine (int length, int period, float amplitude)
    {
        std::vector<float> samples ((size_t) length);

        for (int i = 0; i < length; ++i)
            samples[(size_t) i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * i / period);

        return samples;
    }

    // A flat signal, used for silence and for constant levels whose traces must lie on one row.
    std::vector<float> constant (int length, float value)
    {
        return std::vector<float> ((size_t) length, value);
    }

    // Enough samples for the front set to hold a whole sweep of the rig's range.
    int threeSweeps (const OsilloscopeViewRig& rig)
    {
        // Three sweep lengths plus 2048 frames. For example, 0.1 s at 48 kHz gives 3 × 4800 + 2048
        // = 16448 frames. The cast truncates any fractional sweep length.
        return (int) (3.0 * rig.options.rangeSec * rig.options.sampleRate) + 2048;
    }

    // Red and green both above 60 and within 20 of each other, with little blue. This separates
    // the processed curve from the accent, violet and white pixels.
    bool isYellow (juce::Colour c)   { return c.getRed() > 60 && c.getGreen() > 60 && std::abs (c.getRed() - c.getGreen()) < 20 && c.getBlue() < 40; }
    // Blue-dominant with almost no red: the bypassed curve.
    bool isAccent (juce::Colour c)   { return c.getBlue() > 60 && c.getRed() < 30 && c.getGreen() < c.getBlue(); }
    // Strong red and blue with green clearly below red: the difference curve.
    bool isViolet (juce::Colour c)   { return c.getRed() > 60 && c.getBlue() > 60 && c.getGreen() < c.getRed() * 0.8f; }
    // All three channels above 0xc0: the input-versus-output dots. A pure white pixel also passes
    // isGrey, so the two tests are used in regions where they cannot be confused.
    bool isWhite (juce::Colour c)    { return c.getRed() > 0xc0 && c.getGreen() > 0xc0 && c.getBlue() > 0xc0; }
    // Equal non-zero channels, so the black background never counts as a grid line.
    bool isGrey (juce::Colour c)     { return c.getRed() == c.getGreen() && c.getGreen() == c.getBlue() && c.getRed() > 0; }

    /** Rows of one pixel column, from top to bottom, whose pixel passes the test. */
    std::vector<int> rowsWhere (const ComponentSnapshot& snapshot, int x, int top, int bottom,
                                const std::function<bool (juce::Colour)>& test)
    {
        // Rows are collected from top (inclusive) to bottom (exclusive) in ascending order.
        // front() is therefore the highest matching pixel and back() the lowest, and the result is
        // empty when nothing matches.
        std::vector<int> rows;

        for (int y = top; y < bottom; ++y)
            if (test (snapshot.getPixel (x, y)))
                rows.push_back (y);

        return rows;
    }

    // The editor's zoom in percent, and how many image pixels each logical pixel covers when
    // painting.
    struct Scale
    {
        int zoomPercent;
        float renderScale;
    };

    // Zoom and rendering scale are varied independently, so that a size scaled by only one of them
    // shows up as a failure.
    const Scale scales[] = { { 100, 1.0f }, { 100, 2.0f }, { 200, 1.0f }, { 200, 2.0f } };

    std::string describe (const Scale& scale)
    {
        // Label for SCOPED_TRACE, so a failing assertion names the scale it ran at.
        return "zoom " + std::to_string (scale.zoomPercent) + ", scale " + std::to_string (scale.renderScale);
    }
}

//==============================================================================
TEST (ScopeTimeGrid, LinesLabelsAndUnitsByRange)
{
    struct Case { float range; int lines; float step; const char* second; const char* last; };

    // Line k sits at k × step, so with a range of 0.1 s there are 11 lines from 0 to 100 ms.
    // Labels switch to microseconds when the step is 100 µs and to seconds when it is 1 s.
    const Case cases[] = {
        { 0.02f, 20, 0.001f, "1ms", "19ms" },     // 20 steps in single precision lie just above 20 ms
        { 0.1f, 11, 0.01f, "10ms", "100ms" },
        { 1.0f, 11, 0.1f, "100ms", "1000ms" },
        { 6.0f, 7, 1.0f, "1s", "6s" },
        { 0.00125f, 13, 0.0001f, "100us", "1200us" },  // a step of 100 microseconds
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.range);
        // The grid depends only on the range, so the view tests below rebuild it to learn where
        // lines must appear.
        const ScopeTimeGrid grid (c.range);

        EXPECT_EQ (grid.getNumLines(), c.lines);
        EXPECT_FLOAT_EQ (grid.step, c.step);
        EXPECT_EQ (grid.getLabel (1), c.second);
        EXPECT_EQ (grid.getLabel (c.lines - 1), c.last);
    }
}

TEST (OsilloscopeDisplay, LabelsBelowBothPlotsShowBesideTheInputVersusOutputView)
{
    // Each plot clips its own drawing; the texts, drawn at the frame's end, must not be
    // clipped to the plot drawn last.
    for (const auto& scale : scales)
    {
        SCOPED_TRACE (describe (scale));

        // Default options apart from zoom; the rig supplies the size, rate and range.
        OsilloscopeViewRig::Options options;
        options.zoomPercent = scale.zoomPercent;
        OsilloscopeViewRig rig (options);
        // The layout is recomputed after switching on the input-versus-output view, before
        // painting.
        rig.mode().showIOview = true;
        rig.relayout();

        // s maps logical coordinates to image pixels. zs also applies the zoom, and scales the
        // fixed sizes such as the 4-pixel gap under the plot and the 12-pixel label height.
        const auto s = scale.renderScale;
        const auto zs = rig.zoom() * s;
        const ComponentSnapshot snapshot (rig.paint (s));
        const auto labelTop = (int) (rig.levelY (-1.0) * s + 4.0f * zs);
        const auto labelHeight = (int) (12.0f * zs);
        // Above 0.12 brightness counts as text against the dark background.
        const auto bright = [] (juce::Colour p) { return p.getBrightness() > 0.12f; };

        // "0ms" under the start of the traces, "Bypassed(Input)" under the middle of the I-O plot.
        EXPECT_GT (snapshot.count ({ (int) (rig.timeX (0.0) * s), labelTop, (int) (8.0f * zs), labelHeight }, bright), 0);
        // A window 40 zoomed pixels wide, centred on the I-O plot's zero, which lies right of the
        // trace plot that is drawn first.
        EXPECT_GT (snapshot.count ({ (int) (rig.ioX (0.0) * s - 20.0f * zs), labelTop, (int) (40.0f * zs), labelHeight }, bright), 0);
    }
}

TEST (OsilloscopeDisplay, GridLinesAtTheirTimesAndLabelsAtLeastFortyZoomedPixelsApart)
{
    // 375 logical pixels of plot per zoom step: lines of a range of ten steps lie 37.5
    // pixels apart (every other one labelled), of twenty steps 18.75 (every third).
    struct Case { double range; int labelEvery; };
    // labelEvery is the smallest spacing that keeps labels at least 40 zoomed pixels apart. For
    // example, 20 lines at 18.75 pixels give 56.25 pixels for every third line.
    const Case cases[] = { { 0.02, 3 }, { 0.1, 2 }, { 1.0, 2 }, { 6.0, 1 } };

    for (const auto& c : cases)
    {
        for (const auto& scale : scales)
        {
            SCOPED_TRACE ("range " + std::to_string (c.range) + ", " + describe (scale));

            OsilloscopeViewRig::Options options;
            options.zoomPercent = scale.zoomPercent;
            // A fixed view size, so the plot width and the line spacing do not depend on the rig's
            // default size.
            options.width = 415;
            options.height = 200;
            options.rangeSec = c.range;
            OsilloscopeViewRig rig (options);

            const auto s = scale.renderScale;
            const auto zs = rig.zoom() * s;
            const ComponentSnapshot snapshot (rig.paint (s));
            // Built with the same range as the view, so getLineTime gives the times the view draws
            // lines at.
            const ScopeTimeGrid grid ((float) c.range);
            // No samples are fed, so this row, a quarter of the way from -1 up to 1, holds only
            // grid lines and background.
            const auto probeRow = (int) (rig.levelY (-0.375) * s);
            const auto labelTop = (int) (rig.levelY (-1.0) * s + 4.0f * zs);
            const auto labelBottom = (int) (rig.levelY (-1.0) * s + 16.0f * zs);

            for (int k = 0; k < grid.getNumLines(); ++k)
            {
                const auto x = rig.timeX (grid.getLineTime (k)) * s;
                // A line at a fractional x may be antialiased into the column on either side, so
                // the window below spans one column each way.
                const auto column = (int) std::floor (x);

                // One or two grey pixels: the line is present and no more than one pixel wide
                // after antialiasing.
                const auto linePixels = snapshot.count ({ column - 1, probeRow, 3, 1 }, isGrey);
                EXPECT_TRUE (linePixels == 1 || linePixels == 2) << "line " << k;

                if (k + 1 < grid.getNumLines())
                {
                    // Halfway between neighbouring lines must stay black, so no line is smeared
                    // across its gap.
                    const auto between = (x + rig.timeX (grid.getLineTime (k + 1)) * s) / 2.0;
                    EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel ((int) between, probeRow), juce::Colours::black));
                }

                // An 8-zoomed-pixel window centred on the line, between 4 and 16 zoomed pixels
                // below the -1 level.
                const auto labelPixels = snapshot.count ({ (int) (x - 4.0f * zs), labelTop, (int) (8.0f * zs), labelBottom - labelTop },
                                                         [] (juce::Colour p) { return p.getBrightness() > 0.12f; });
                EXPECT_EQ (labelPixels > 0, k % c.labelEvery == 0) << "label of line " << k;
            }
        }
    }
}

TEST (OsilloscopeDisplay, TracesAtTheirLevelsWithGainAndOffset)
{
    // Processed 0.25 x 2 - 0.25 = 0.25; bypassed -0.25 x 0.5 - 0.5 = -0.625; their
    // difference 0.5, drawn without gain or offset. A range of 10 ms draws every
    // sample; 100 ms aggregates the samples of each pixel column, and 1 s does so from
    // the engine's block summaries.
    for (const auto range : { 0.01, 0.1, 1.0 })
    {
        for (const auto& scale : scales)
        {
            SCOPED_TRACE ("range " + std::to_string (range) + ", " + describe (scale));

            OsilloscopeViewRig::Options options;
            options.zoomPercent = scale.zoomPercent;
            options.rangeSec = range;
            OsilloscopeViewRig rig (options);
            // Gain 1 and offset 1 apply to the processed curve, gain 2 and offset 2 to the
            // bypassed one; the difference curve is tested unscaled.
            rig.mode().scopeYexg1 = 2.0f;
            rig.mode().scopeYoffset1 = -0.25f;
            rig.mode().scopeYexg2 = 0.5f;
            rig.mode().scopeYoffset2 = -0.5f;
            rig.mode().showDiff = true;

            // Enough frames for the shown set to hold a complete sweep, whatever the range.
            const auto n = threeSweeps (rig);
            rig.feed (AnalysisFrames::dualMono (constant (n, 0.25f), constant (n, -0.25f)));

            const auto s = scale.renderScale;
            const ComponentSnapshot snapshot (rig.paint (s));
            // 43 % of the range avoids the 10 % grid steps of every range tested, so grey lines do
            // not hide the curve pixels.
            const auto x = (int) (rig.timeX (range * 0.43) * s);   // between grid lines
            // One pixel inside the levels 1 and -1, keeping the plot's border rows out of the
            // search.
            const auto top = (int) (rig.levelY (1.0) * s) + 1;
            const auto bottom = (int) (rig.levelY (-1.0) * s) - 1;

            // Expected levels traced from the comment above: 0.25 × 2 - 0.25, -0.25 × 0.5 - 0.5,
            // and 0.25 - (-0.25).
            const struct { double level; std::function<bool (juce::Colour)> test; const char* name; } curves[] = {
                { 0.25, isYellow, "processed" }, { -0.625, isAccent, "bypassed" }, { 0.5, isViolet, "difference" }
            };

            for (const auto& curve : curves)
            {
                const auto rows = rowsWhere (snapshot, x, top, bottom, curve.test);
                const auto expected = rig.levelY (curve.level) * s;

                ASSERT_FALSE (rows.empty()) << curve.name;
                // Both the highest and the lowest matching row lie within 2 pixels of the level,
                // so the curve is a thin line there and not a band.
                EXPECT_NEAR (rows.front(), expected, 2.0) << curve.name;
                EXPECT_NEAR (rows.back(), expected, 2.0) << curve.name;
            }
        }
    }
}

TEST (OsilloscopeDisplay, EnvelopeOfSilenceIsAFlatLineAtTheOffsetAndOfASineABand)
{
    for (const auto& scale : scales)
    {
        SCOPED_TRACE (describe (scale));
        const auto s = scale.renderScale;

        for (const auto silent : { true, false })
        {
            OsilloscopeViewRig::Options options;
            options.zoomPercent = scale.zoomPercent;
            OsilloscopeViewRig rig (options);
            // Long-term mode draws each pixel column's min-to-max envelope instead of the samples.
            rig.mode().scopeLongTermMode = true;
            // With silence, the offset of 0.5 moves the flat line off the zero row, so it cannot
            // be mistaken for an undrawn plot.
            rig.mode().scopeYoffset1 = silent ? 0.5f : 0.0f;
            // Only the processed curve is drawn, so the yellow rows belong to it alone.
            rig.mode().showB = false;
            rig.mode().showDiff = false;

            const auto n = threeSweeps (rig);
            // A period of 48 samples and a peak of 0.5: each column of samples spans whole periods
            // and reaches both peaks.
            const auto signal = silent ? constant (n, 0.0f) : sine (n, 48, 0.5f);
            rig.feed (AnalysisFrames::dualMono (signal, constant (n, 0.0f)));

            const ComponentSnapshot snapshot (rig.paint (s));
            const auto top = (int) (rig.levelY (1.0) * s) + 1;
            const auto bottom = (int) (rig.levelY (-1.0) * s) - 1;

            for (const auto t : { 0.01, 0.05, 0.07 })
            {
                const auto rows = rowsWhere (snapshot, (int) (rig.timeX (t) * s), top, bottom, isYellow);
                ASSERT_FALSE (rows.empty());

                if (silent)
                {
                    EXPECT_NEAR (rows.front(), rig.levelY (0.5) * s, 2.0);
                    EXPECT_NEAR (rows.back(), rig.levelY (0.5) * s, 2.0);
                }
                else
                {
                    // Columns of 100 samples hold two periods: the band spans the peaks.
                    EXPECT_NEAR (rows.front(), rig.levelY (0.5) * s, 2.0);
                    EXPECT_NEAR (rows.back(), rig.levelY (-0.5) * s, 2.0);
                    // Every row between the highest and lowest yellow pixel matches, so the
                    // envelope is filled and not just outlined.
                    EXPECT_EQ ((int) rows.size(), rows.back() - rows.front() + 1) << "a filled band";
                }
            }
        }
    }
}

TEST (OsilloscopeDisplay, TranslucentCurvesWithOpaqueLegends)
{
    for (const auto translucent : { true, false })
    {
        for (const auto& scale : scales)
        {
            SCOPED_TRACE (describe (scale) + (translucent ? ", translucent" : ", opaque"));

            OsilloscopeViewRig::Options options;
            options.zoomPercent = scale.zoomPercent;
            options.translucent = translucent;
            OsilloscopeViewRig rig (options);
            rig.mode().scopeLongTermMode = true;
            rig.mode().showB = false;
            rig.mode().showDiff = false;

            const auto n = threeSweeps (rig);
            rig.feed (AnalysisFrames::dualMono (sine (n, 48, 0.5f), constant (n, 0.0f)));

            const auto s = scale.renderScale;
            const auto zs = rig.zoom() * s;
            const ComponentSnapshot snapshot (rig.paint (s));

            const auto inBand = snapshot.getPixel ((int) (rig.timeX (0.055) * s), (int) (rig.levelY (0.1) * s));
            // Inside the band the processed colour comes out at 178 of 255 in red and green when
            // translucent and full yellow when opaque, within 2 per channel.
            const auto level = translucent ? 178 : 255;
            EXPECT_TRUE (ComponentSnapshot::matches (inBand, juce::Colour ((juce::uint8) level, (juce::uint8) level, 0), 2));

            // The legend's sample line: 1.25 zs thick around an integer row, so it covers
            // the rows beside that row by up to half its thickness.
            const auto legendWidth = (int) (75.0f * zs);
            const auto legendHeight = (int) (12.0f * zs);
            // The legend is right-aligned at the trace width minus the margin.
            const auto left = (int) ((float) (rig.traceWidth() - rig.margin()) * s - (float) legendWidth);
            const auto top = (int) ((float) rig.margin() * s + 10.0f * zs);
            // The sample line is drawn at the vertical middle of the legend's row.
            const auto row = top + legendHeight / 2;
            // The middle of the legend's sample line, which spans at most 20 zoomed pixels from
            // the legend's left edge.
            const auto sampleX = left + std::min (legendWidth, (int) (20.0f * zs)) / 2;
            const auto coverage = std::min (1.0f, 1.25f * zs / 2.0f);
            const auto expected = juce::roundToInt (255.0f * coverage);

            EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (sampleX, row), juce::Colour ((juce::uint8) expected, (juce::uint8) expected, 0), 3));
        }
    }
}

TEST (OsilloscopeDisplay, ThresholdMarkerShowsForThreeSecondsOnTheBypassedScale)
{
    for (const auto& scale : scales)
    {
        SCOPED_TRACE (describe (scale));

        OsilloscopeViewRig::Options options;
        options.zoomPercent = scale.zoomPercent;
        options.rangeSec = 2.0;
        OsilloscopeViewRig rig (options);
        // The bypassed scale maps the threshold 0.5 to 0.5 × 0.5 + 0.25 = 0.5, the level checked
        // at y.
        rig.mode().scopeYexg2 = 0.5f;
        rig.mode().scopeYoffset2 = 0.25f;

        const auto s = scale.renderScale;
        const auto y = rig.levelY (0.5 * 0.5 + 0.25) * s;
        // Counts light-grey pixels in a 1 × 5 strip centred on the marker row at time t, painting
        // afresh each call so the rig's clock is read again.
        const auto markerRows = [&] (double t)
        {
            const ComponentSnapshot snapshot (rig.paint (s));
            return snapshot.count ({ (int) (rig.timeX (t) * s), (int) y - 2, 1, 5 },
                                   ComponentSnapshot::near (juce::Colour (0xffd3d3d3), 2));
        };

        EXPECT_EQ (markerRows (0.5), 0) << "no marker before the knob moves";

        // nowMs is the rig's clock; the test moves it by hand instead of waiting.
        const auto start = rig.nowMs.load();
        rig.scope->showThresholdMarker (0.5f);

        rig.nowMs = start + 2999;
        EXPECT_GE (markerRows (0.5), 1);
        // At 1.5 s of the 2 s range nothing shows, so the marker covers only the first second.
        EXPECT_EQ (markerRows (1.5), 0) << "the marker ends at the 1 s point";

        // Exactly 3000 ms after the knob moved, the marker is gone: the display interval is closed
        // at 2999 and open at 3000.
        rig.nowMs = start + 3000;
        EXPECT_EQ (markerRows (0.5), 0);
    }
}

TEST (OsilloscopeDisplay, InputVersusOutputOfAUnityChainLiesOnTheDiagonal)
{
    for (const auto ioScale : { 1.0f, 2.0f })
    {
        for (const auto& scale : scales)
        {
            SCOPED_TRACE (describe (scale) + ", io scale " + std::to_string (ioScale));

            OsilloscopeViewRig::Options options;
            options.zoomPercent = scale.zoomPercent;
            OsilloscopeViewRig rig (options);
            rig.mode().showIOview = true;
            // At scale 2 the plot spans ±0.5, so larger samples must be clipped to its corners.
            rig.mode().ioViewScale = ioScale;
            rig.relayout();

            // A period of 96 samples reaches 0.5 and 1 exactly.
            const auto fullScale = sine (2048, 96, 1.0f);
            rig.feed (AnalysisFrames::dualMono (fullScale, fullScale));

            const auto s = scale.renderScale;
            const ComponentSnapshot snapshot (rig.paint (s));
            // The diagonal from (-1, -1) to (1, 1) in view coordinates, scaled to image pixels.
            const juce::Point<double> bottomLeft (rig.ioX (-1.0) * s, rig.levelY (-1.0) * s);
            const juce::Point<double> topRight (rig.ioX (1.0) * s, rig.levelY (1.0) * s);
            const juce::Line<double> diagonal (bottomLeft, topRight);

            int dots = 0;
            double farthest = 0.0;

            // The right half of the view, margins included.
            const juce::Image::BitmapData pixels (snapshot.getImage(), juce::Image::BitmapData::readOnly);

            for (int y = 0; y < pixels.height; ++y)
            {
                // The scan starts 3 pixels left of the plot so that dots drawn slightly outside it
                // are caught by the bounds check below.
                for (int x = (int) bottomLeft.x - 3; x < pixels.width; ++x)
                {
                    if (! isWhite (pixels.getPixelColour (x, y)))
                        continue;

                    ++dots;
                    const juce::Point<double> centre (x + 0.5, y + 0.5);
                    juce::Point<double> nearest;
                    // farthest collects the largest distance of any white pixel centre from the
                    // diagonal.
                    farthest = std::max (farthest, diagonal.getDistanceFromPoint (centre, nearest));
                    // Each dot must lie within one pixel of the plot's bounds, so clipping keeps
                    // large samples inside.
                    EXPECT_TRUE (x >= (int) bottomLeft.x - 1 && x <= (int) topRight.x + 1
                                 && y >= (int) topRight.y - 1 && y <= (int) bottomLeft.y + 1) << "outside the plot at " << x << ", " << y;
                }
            }

            // More than 100 dots, none farther than 2.5 pixels from the diagonal.
            EXPECT_GT (dots, 100);
            EXPECT_LT (farthest, 2.5);

            // The peaks reach the corners: at scale 2 the samples beyond 0.5 are clipped there.
            EXPECT_GT (snapshot.count (juce::Rectangle<double> (bottomLeft.x - 1, bottomLeft.y - 4, 4, 4).toNearestInt(), isWhite), 0);
            EXPECT_GT (snapshot.count (juce::Rectangle<double> (topRight.x - 4, topRight.y, 4, 4).toNearestInt(), isWhite), 0);
        }
    }
}

TEST (OsilloscopeDisplay, PaintSkipsWhatItCannotDraw)
{
    struct Case
    {
        const char* name;
        // set changes one setting; traces and dots say whether yellow trace pixels and white dots
        // are still expected.
        std::function<void (OsilloscopeViewRig&)> set;
        bool traces;
        bool dots;
    };

    // Each helper returns a setter, so the cases table can name a value without repeating the
    // lambda.
    const auto resize = [] (int w, int h) { return [w, h] (OsilloscopeViewRig& rig) { rig.scope->setSize (w, h); }; };
    const auto rate = [] (double r) { return [r] (OsilloscopeViewRig& rig) { rig.scope->sampleRate = r; }; };
    const auto range = [] (double r) { return [r] (OsilloscopeViewRig& rig) { rig.mode().scopeShowRangeSec = r; }; };
    const auto ioScale = [] (float v) { return [v] (OsilloscopeViewRig& rig) { rig.mode().ioViewScale = v; }; };

    // An unusable rate, range, gain or sample count suppresses only the traces, and an unusable
    // I-O scale only the dots. A negative or huge range is drawn clamped, and a huge gain still
    // draws.
    const Case cases[] = {
        { "as set up", [] (OsilloscopeViewRig&) {}, true, true },
        { "no size", resize (0, 0), false, false },
        { "a few pixels", resize (3, 3), false, false },
        { "no plot width", resize (30, 200), false, false },
        { "no samples per column", [] (OsilloscopeViewRig& rig) { rig.mode().scopeLongTermMode = true; rig.scope->samplesPerColumn = 0; }, false, true },
        { "envelope as set up", [] (OsilloscopeViewRig& rig) { rig.mode().scopeLongTermMode = true; }, true, true },
        { "rate 0", rate (0.0), false, true },
        { "rate NaN", rate (notANumber), false, true },
        { "rate infinite", rate (infinite), false, true },
        { "rate negative", rate (-48000.0), false, true },
        { "range NaN", range (notANumber), false, true },
        { "range infinite", range (infinite), false, true },
        { "range negative, drawn as the shortest", range (-1.0), true, true },
        { "range huge, drawn as the longest", range (1.0e9), true, true },
        { "io scale +inf", ioScale (infinite), true, false },
        { "io scale -inf", ioScale (-infinite), true, false },
        { "io scale NaN", ioScale (notANumber), true, false },
        { "gain NaN", [] (OsilloscopeViewRig& rig) { rig.mode().scopeYexg1 = notANumber; }, false, true },
        { "gain huge", [] (OsilloscopeViewRig& rig) { rig.mode().scopeYexg1 = 1.0e30f; }, true, true },
    };

    // One view with drawable data; each case starts from its usual settings.
    OsilloscopeViewRig rig;
    rig.mode().showIOview = true;
    rig.mode().showB = false;
    rig.mode().showDiff = false;

    const auto n = threeSweeps (rig);
    const auto signal = sine (n, 48, 0.5f);
    rig.feed (AnalysisFrames::dualMono (signal, signal));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The rig is shared by all cases, so every setting a case may change is reset first.
        // Otherwise one case's bad value would leak into the next.
        rig.scope->setSize (rig.width(), rig.height());
        // Restores samples per column from the static helper for the rig's rate, matching what the
        // editor would set.
        rig.scope->samplesPerColumn = Osilloscope::samplesPerColumnFor (rig.options.sampleRate);
        rig.scope->sampleRate = rig.options.sampleRate;
        rig.mode().scopeShowRangeSec = rig.options.rangeSec;
        rig.mode().scopeLongTermMode = false;
        rig.mode().ioViewScale = 1.0f;
        rig.mode().scopeYexg1 = 1.0f;

        c.set (rig);
        rig.relayout();

        for (const auto s : { 1.0f, 2.0f })
        {
            // A fixed surface, whatever the view's own size.
            juce::Image image (juce::Image::ARGB, (int) (640 * s), (int) (360 * s), true);
            {
                juce::Graphics g (image);
                // Paints the frame directly, not through the component, so the case's view size is
                // used as is.
                rig.scope->paintFrame (g, s);
            }
            const ComponentSnapshot snapshot (image);

            // The left part of the trace view, clear of the legends.
            const auto traces = snapshot.count (juce::Rectangle<float> (0.0f, 0.0f, 200.0f * s, 360.0f * s).toNearestInt(), isYellow);
            const auto dots = snapshot.count (juce::Rectangle<float> (320.0f * s, 0.0f, 320.0f * s, 360.0f * s).toNearestInt(), isWhite);

            EXPECT_EQ (traces > 0, c.traces) << traces << " trace pixels at scale " << s;
            EXPECT_EQ (dots > 0, c.dots) << dots << " dots at scale " << s;
        }
    }
}

TEST (OsilloscopeDisplay, BuildsCurvesAndDotsAgainOnlyForNewSamplesOrAChange)
{
    // Nothing is queued, so the worker raises no flag; the cases raise the engine's
    // flags as the worker does after recording.
    struct Case
    {
        const char* name;
        std::function<void (OsilloscopeViewRig&)> change;
        bool traces, dots;
        float renderScale = 1.0f;
    };

    // Wraps a change to the mode parameters as a change to the rig, for the cases table.
    const auto setMode = [] (std::function<void (ModeDependentParameter&)> set)
    {
        return [set] (OsilloscopeViewRig& rig) { set (rig.mode()); };
    };

    // traces and dots say whether that change alone must rebuild the curves or the I-O dots. A
    // different rendering scale is tested through renderScale, with no change at all.
    const Case cases[] = {
        { "nothing", [] (OsilloscopeViewRig&) {}, false, false },
        { "new samples in the shown set", [] (OsilloscopeViewRig& rig) { rig.scope->getEngine().shownSetChanged = true; }, true, false },
        { "new samples in the ring", [] (OsilloscopeViewRig& rig) { rig.scope->getEngine().ioRingChanged = true; }, false, true },
        { "size", [] (OsilloscopeViewRig& rig) { rig.scope->setSize (500, 300); }, true, true },
        { "zoom", [] (OsilloscopeViewRig& rig) { rig.editor.setScalePercent (150); rig.relayout(); }, true, true },
        { "rendering scale", [] (OsilloscopeViewRig&) {}, true, true, 2.0f },
        { "range", setMode ([] (ModeDependentParameter& m) { m.scopeShowRangeSec = 0.05; }), true, false },
        { "gain", setMode ([] (ModeDependentParameter& m) { m.scopeYexg1 = 2.0f; }), true, false },
        { "offset", setMode ([] (ModeDependentParameter& m) { m.scopeYoffset2 = 0.5f; }), true, false },
        { "curves shown", setMode ([] (ModeDependentParameter& m) { m.showDiff = false; }), true, false },
        { "envelopes", setMode ([] (ModeDependentParameter& m) { m.scopeLongTermMode = true; }), true, false },
        { "samples per column", [] (OsilloscopeViewRig& rig) { rig.scope->samplesPerColumn = 50; }, true, false },
        { "sample rate", [] (OsilloscopeViewRig& rig) { rig.scope->sampleRate = 96000.0; }, true, false },
        { "I-O scale", setMode ([] (ModeDependentParameter& m) { m.ioViewScale = 2.0f; }), false, true },
        { "translucency, applied when drawing",
          [] (OsilloscopeViewRig& rig) { rig.processor.settings.speAnaOscilloParameter.translucent = false; }, false, false },
        { "threshold marker, drawn on top", [] (OsilloscopeViewRig& rig) { rig.scope->showThresholdMarker (0.5f); }, false, false },
    };

    // Equal only when sizes match and every pixel is identical.
    const auto samePixels = [] (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        OsilloscopeViewRig rig;
        rig.mode().showIOview = true;
        rig.mode().showDiff = true;
        rig.relayout();

        // The first frame builds both parts exactly once.
        const auto first = rig.paint (1.0f);
        ASSERT_EQ (rig.scope->traceBuilds.get(), 1);
        ASSERT_EQ (rig.scope->ioViewBuilds.get(), 1);

        // A frame with nothing new draws what the last one built.
        EXPECT_TRUE (samePixels (rig.paint (1.0f), first));
        EXPECT_EQ (rig.scope->traceBuilds.get(), 1);
        EXPECT_EQ (rig.scope->ioViewBuilds.get(), 1);

        // The case's change is applied between two frames, so the build counters show only what
        // that change causes.
        c.change (rig);
        const auto changed = rig.paint (c.renderScale);
        EXPECT_EQ (rig.scope->traceBuilds.get(), c.traces ? 2 : 1);
        EXPECT_EQ (rig.scope->ioViewBuilds.get(), c.dots ? 2 : 1);

        // What that frame drew is what a frame building everything anew draws.
        rig.scope->getEngine().shownSetChanged = true;
        rig.scope->getEngine().ioRingChanged = true;
        EXPECT_TRUE (samePixels (rig.paint (c.renderScale), changed));
    }
}

TEST (OsilloscopeDisplay, DebugOverlayOnlyWhenAsked)
{
    OsilloscopeViewRig rig;

    // The overlay's text starts in the top margin, where nothing else is drawn.
    const auto overlayPixels = [&]
    {
        const ComponentSnapshot snapshot (rig.paint (1.0f));
        // The top margin above the plot, at least 0.3 bright, where only the overlay's text can
        // be.
        return snapshot.count ({ 0, 0, 200, rig.margin() - 1 }, [] (juce::Colour c) { return c.getBrightness() > 0.3f; });
    };

    EXPECT_EQ (overlayPixels(), 0);
    // The overlay follows the processor's flag at the next paint.
    rig.processor.showDebugInfo = true;
    EXPECT_GT (overlayPixels(), 0);
}

TEST (OsilloscopeDisplay, ProvidesItsVisibilityToTheWorker)
{
    OsilloscopeViewRig rig;
    rig.scope->setVisible (false);

    const auto block = constant (1024, 0.25f);
    const float* channels[] = { block.data(), block.data(), block.data(), block.data() };
    // The write must accept the whole block, or the count checked below would mean nothing.
    ASSERT_EQ (rig.processor.scopeFifo.write (channels, 4, 1024, false), 1024);

    // 30 ms gives a running worker time to read; the queue staying full shows it read nothing
    // while the view was hidden.
    std::this_thread::sleep_for (std::chrono::milliseconds (30));
    EXPECT_EQ (rig.processor.scopeFifo.getNumReady(), 1024) << "a hidden view leaves its queue alone";

    // Shown, the worker drains it, however long it takes to come round.
    rig.scope->setVisible (true);

    // No timeout: if showing the view never lets the worker drain the queue, the test hangs here.
    while (rig.processor.scopeFifo.getNumReady() > 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

TEST (OsilloscopeOpenGL, RendersOnItsContextThreadAndStopsCleanlyWhileBusy)
{
    // Skipped where no desktop window can be opened.
    if (! DesktopWindows::allow())
        GTEST_SKIP() << "no display";

    OsilloscopeViewRig rig;
    rig.editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    rig.editor.setVisible (true);

    // A frame is drawn while the message thread waits for it, so the test keeps the
    // message loop running; the worker gets blocks without being waited for. Until three
    // frames came, however long the machine takes: a view that never paints hangs here.
    auto& frames = rig.scope->getFrameCounter().frameCount;
    const auto signal = sine (4096, 48, 0.5f);
    const float* channels[] = { signal.data(), signal.data(), signal.data(), signal.data() };

    while (frames.load() < 3)
    {
        // The result is ignored: blocks that do not fit are simply dropped, and the loop offers
        // more each time round.
        rig.processor.scopeFifo.write (channels, 4, (int) signal.size(), false);   // refused while the worker is behind
        // Runs the message loop for 20 ms so the frame the render thread waits on can complete.
        MessageLoop::runFor (20);
    }

    // Destroyed while the worker and the render thread run: the worker stops first,
    // then the context, then the buffers both of them use.
    rig.scope.reset();
    rig.editor.removeFromDesktop();
}

TEST (OsilloscopeDisplay, PicturesForReview)
{
    // Written to $VARNIC_SNAPSHOT_DIR for a person to look at: a sine as waveforms,
    // noise as envelopes, and a soft clipper in the input-versus-output view.
    struct Case
    {
        const char* name;
        std::function<void (OsilloscopeViewRig&)> set;
        std::function<float (float)> processedOf;
        std::vector<float> bypassed;
    };

    // A fixed seed, so the noise and its pictures repeat from run to run.
    juce::Random random (7);
    std::vector<float> noise (16384);

    // Uniform noise in ±0.6.
    for (auto& n : noise)
        n = 0.6f * (random.nextFloat() * 2.0f - 1.0f);

    const Case cases[] = {
        { "oscilloscope-sine-waveform", [] (OsilloscopeViewRig&) {}, [] (float v) { return 0.8f * v; }, sine (16384, 480, 0.9f) },
        { "oscilloscope-noise-envelope", [] (OsilloscopeViewRig& rig) { rig.mode().scopeLongTermMode = true; },
          [] (float v) { return 0.5f * v; }, noise },
        { "oscilloscope-soft-clipper-io", [] (OsilloscopeViewRig& rig) { rig.mode().showIOview = true; },
          [] (float v) { return (float) (std::tanh (2.5 * v) / std::tanh (2.5)); }, sine (16384, 480, 1.0f) },
    };

    for (const auto& c : cases)
    {
        for (const auto& scale : { Scale { 100, 1.0f }, Scale { 200, 2.0f } })
        {
            OsilloscopeViewRig::Options options;
            options.zoomPercent = scale.zoomPercent;
            OsilloscopeViewRig rig (options);
            c.set (rig);
            rig.relayout();

            std::vector<float> processed (c.bypassed.size());
            // The processed channel is derived sample by sample from the bypassed one, so the
            // pictures show the case's transfer.
            std::transform (c.bypassed.begin(), c.bypassed.end(), processed.begin(), c.processedOf);
            rig.feed (AnalysisFrames::dualMono (processed, c.bypassed));

            const ComponentSnapshot snapshot (rig.paint (scale.renderScale));
            // Some processed curve must appear in the image, so a blank picture fails before it is
            // saved.
            EXPECT_GT (snapshot.count ({ 0, 0, snapshot.getImage().getWidth(), snapshot.getImage().getHeight() }, isYellow), 0);
            // Names such as "oscilloscope-sine-waveform-z200-s2" combine the case, zoom and
            // rendering scale.
            snapshot.saveForReview (juce::String (c.name) + "-z" + juce::String (scale.zoomPercent) + "-s" + juce::String ((int) scale.renderScale));
        }
    }
}
