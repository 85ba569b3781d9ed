#include "views/plot/AxisSet.h"
#include "views/plot/PlotGrid.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>

TEST (Axis, MapsValuesToPixelsAndBack)
{
    const Axis frequency (40, 780, 20.0f, 20000.0f, true);
    const Axis level (580, 20, -120.0f, 0.0f, false);
    const Axis phase (580, 20, -180.0f, 180.0f, false);

    struct Case { const char* name; const Axis& axis; float value; float pixel; };

    const Case cases[] = {
        { "log start",           frequency, 20.0f,                     40.0f },
        { "log end",             frequency, 20000.0f,                  780.0f },
        { "log geometric mean",  frequency, std::sqrt (20.0f * 20000.0f), 410.0f },
        { "log one decade up",   frequency, 200.0f,                    40.0f + 740.0f / 3.0f },
        { "vertical top",        level,     0.0f,                      20.0f },
        { "vertical bottom",     level,     -120.0f,                   580.0f },
        { "vertical middle",     level,     -60.0f,                    300.0f },
        { "vertical below range", level,    -180.0f,                   860.0f },
        { "phase zero",          phase,     0.0f,                      300.0f },
        { "phase quarter",       phase,     90.0f,                     160.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_NEAR (c.axis.valueToPixel (c.value), c.pixel, 1.0e-3f);
        EXPECT_NEAR (c.axis.pixelToValue (c.pixel), c.value, std::abs (c.value) * 1.0e-5f + 1.0e-4f);
    }
}

TEST (Axis, SetCopiesItsAxesAndStartsAtUnitScale)
{
    Axis x (40, 780, 20.0f, 20000.0f, true);
    const AxisSet set (x, Axis (580, 20, -120.0f, 0.0f, false, 5), Axis (580, 20, -180.0f, 180.0f, false, 45));
    x.valueEnd = 1000.0f;

    EXPECT_EQ (set.renderScale, 1.0f);
    EXPECT_EQ (set.x.valueEnd, 20000.0f);
    EXPECT_EQ (set.y1.gridStep, 5);
    EXPECT_EQ (set.y2.gridStep, 45);
}

TEST (PlotGrid, LevelStepKeepsLabelsApart)
{
    // Label box height h: a step is taken once its lines lie more than h pixels apart,
    // measured between truncated physical pixel rows.
    struct Case { const char* name; Axis axis; int labelHeight; float renderScale; int step; };

    const Case cases[] = {
        // 560 px for 120 dB: 5 dB is 23.3 px > 20.
        { "level axis, base step fits",   Axis (580, 20, -120.0f, 0.0f, false, 5), 20, 1.0f, 5 },
        // 45 degrees of 360 over 560 px is 70 px.
        { "phase axis",                   Axis (580, 20, -180.0f, 180.0f, false, 45), 20, 1.0f, 45 },
        // 100 px for 120 dB: 25 dB is 20.8 px but truncates to 20 (not > 20); 30 dB is 25 px.
        { "short axis grows the step",    Axis (120, 20, -120.0f, 0.0f, false, 5), 20, 1.0f, 30 },
        // At render scale 2 the same axis has 200 physical px: 15 dB is 25 px.
        { "render scale counts",          Axis (120, 20, -120.0f, 0.0f, false, 5), 20, 2.0f, 15 },
        // No multiple up to 1000 x 1 dB spans more than 0.6 px: the base step stays.
        { "nothing fits",                 Axis (580, 20, -1.0e6f, 0.0f, false, 1), 20, 1.0f, 1 },
        // A zero step would make the grid passes endless: it counts as 1.
        { "zero step counts as one",      Axis (580, 20, -120.0f, 0.0f, false, 0), 20, 1.0f, 5 },
        // A range of no width has no scale: the base step stays.
        { "degenerate range",             Axis (580, 20, 0.0f, 0.0f, false, 5), 20, 1.0f, 5 },
        // Nearly equal ends put 5 dB some 10^10 px away: beyond an int, yet the step is found.
        { "nearly equal ends",            Axis (580, 20, 0.0f, 1.0e-7f, false, 5), 20, 1.0f, 5 },
        // A giant step from a foreign preset is held where its multiples fit an int.
        { "giant step",                   Axis (580, 20, -1.0e30f, 1.0e30f, false, 2000000000), 20, 1.0f, PlotGrid::maxGridStep },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (PlotGrid::levelStep (c.axis, c.labelHeight, c.renderScale), c.step);
    }
}

TEST (PlotGrid, FrequencyTablesPairValuesWithLabels)
{
    int labelled = 0;

    for (size_t i = 0; i < PlotGrid::frequencyGridLog.size(); ++i)
    {
        const juce::String label (PlotGrid::frequencyGridLogLabels[i]);

        if (label.isEmpty())
            continue;

        ++labelled;
        const auto value = PlotGrid::frequencyGridLog[i];
        const auto expected = value >= 1000.0f ? juce::String ((int) value / 1000) + "k" : juce::String ((int) value);
        EXPECT_EQ (label, expected);
    }

    EXPECT_EQ (labelled, 10);   // 20, 50, 100, 200, 500, 1k, 2k, 5k, 10k, 20k

    for (size_t i = 0; i < PlotGrid::frequencyGridLinear.size(); ++i)
    {
        EXPECT_EQ (PlotGrid::frequencyGridLinear[i], 1000.0f * (float) i);
        EXPECT_EQ (juce::String (PlotGrid::frequencyGridLinearLabels[i]), i == 0 ? juce::String ("0") : juce::String ((int) i) + "k");
    }

    for (size_t i = 0; i < PlotGrid::levelGrid.size(); ++i)
        EXPECT_EQ (juce::String (PlotGrid::levelGridLabels[i]), juce::String ((int) PlotGrid::levelGrid[i]));
}
