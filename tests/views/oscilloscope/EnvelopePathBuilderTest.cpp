/*
 * Checks that EnvelopePathBuilder, fed columns from left to right and then finished, puts flat
 * columns into one path as a polyline through their values and columns with height into another
 * path as closed bands. Each case lists its input columns with the exact line and band it expects,
 * built point by point by the helpers here. Every case runs twice on the same builder, which shows
 * that finish leaves it ready for the next curve. On failure, both paths are printed as text.
 */
#include "views/oscilloscope/EnvelopePathBuilder.h"

#include <gtest/gtest.h>

namespace
{
    struct Input
    {
        float x;
        EnvelopePathBuilder::Column column;
    };

    // A value-initialised column, which the cases use for a column that holds no samples; the
    // builder bridges over such columns instead of drawing them.
    constexpr EnvelopePathBuilder::Column empty {};

    juce::Path polyline (std::initializer_list<juce::Point<float>> points)
    {
        juce::Path path;
        bool first = true;

        for (const auto& p : points)
        {
            // std::exchange returns true only for the first point, so that point starts the
            // subpath and every later point is joined to it by a line.
            if (std::exchange (first, false))
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }

        return path;
    }

    juce::Path closed (std::initializer_list<juce::Point<float>> points)
    {
        auto path = polyline (points);
        path.closeSubPath();
        return path;
    }

    // Paths are compared with ==, so printing their text form is what shows where a failing pair
    // differs.
    std::string describe (const juce::Path& path)
    {
        return path.toString().toStdString();
    }
}

TEST (EnvelopePathBuilder, LinesThroughFlatRunsAndPaddedBandsAroundTheRest)
{
    // Pixel heights grow downward: lo is the top of a column, hi its bottom. A band runs
    // along the bottoms, then back along the tops, each padded to 2 pixels in all.
    struct Case
    {
        const char* name;
        std::vector<Input> columns;
        juce::Path line;
        juce::Path band;
    };

    // Worked padding for the thin case: column 0 spans 4.0 to 4.5 with centre 4.25, so padded to 2
    // pixels it becomes 3.25 to 5.25; column 1 spans 4 to 5 and becomes 3.5 to 5.5; column 2 is
    // already 3 pixels tall and stays 4 to 7. In the same way a flat column at 5 that a band
    // starts or ends on becomes 4 to 6.
    const Case cases[] = {
        { "a flat run is a polyline through the middles",
          { { 0, { 5, 5 } }, { 1, { 5, 5 } }, { 2, { 6, 6 } } },
          polyline ({ { 0, 5 }, { 1, 5 }, { 2, 6 } }), {} },

        { "columns with height make one band",
          { { 0, { 2, 8 } }, { 1, { 3, 9 } }, { 2, { 1, 7 } } },
          {}, closed ({ { 0, 8 }, { 1, 9 }, { 2, 7 }, { 2, 1 }, { 1, 3 }, { 0, 2 } }) },

        { "empty columns are bridged",
          { { 0, { 2, 8 } }, { 1, empty }, { 2, { 3, 9 } }, { 3, empty } },
          {}, closed ({ { 0, 8 }, { 2, 9 }, { 2, 3 }, { 0, 2 } }) },

        { "a lone column with height is never drawn",
          { { 0, { 2, 8 } } }, {}, {} },

        { "nor is one after empty columns only",
          { { 0, empty }, { 1, { 2, 8 } }, { 2, empty } }, {}, {} },

        { "a band between flat runs starts and ends on them",
          { { 0, { 5, 5 } }, { 1, { 2, 8 } }, { 2, { 5, 5 } }, { 3, { 5, 5 } } },
          polyline ({ { 2, 5 }, { 3, 5 } }),
          closed ({ { 0, 6 }, { 1, 8 }, { 2, 6 }, { 2, 4 }, { 1, 2 }, { 0, 4 } }) },

        { "a band at the end closes on finishing",
          { { 0, { 5, 5 } }, { 1, { 5, 5 } }, { 2, { 2, 8 } } },
          polyline ({ { 0, 5 }, { 1, 5 } }),
          closed ({ { 1, 6 }, { 2, 8 }, { 2, 2 }, { 1, 4 } }) },

        { "thin columns are padded to 2 pixels",
          { { 0, { 4.0f, 4.5f } }, { 1, { 4, 5 } }, { 2, { 4, 7 } } },
          {}, closed ({ { 0, 5.25f }, { 1, 5.5f }, { 2, 7 }, { 2, 4 }, { 1, 3.5f }, { 0, 3.25f } }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        juce::Path line, band;
        // The builder writes into the two paths it is given by pointer, so both paths must outlive
        // it.
        EnvelopePathBuilder builder (&line, &band);

        // Twice over: finishing resets the builder for the next curve.
        for (int pass = 0; pass < 2; ++pass)
        {
            // Cleared on each pass so that the comparison sees only what this pass wrote.
            line.clear();
            band.clear();

            for (const auto& input : c.columns)
                builder.addColumn (input.x, input.column);

            builder.finish();

            EXPECT_TRUE (line == c.line) << describe (line) << " instead of " << describe (c.line);
            EXPECT_TRUE (band == c.band) << describe (band) << " instead of " << describe (c.band);
        }
    }
}
