#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Turns a row of columns, each a pixel x with a low and a high pixel y, into a
    polyline through runs of flat columns and closed bands around runs of columns
    with height. Bands are padded to at least 2 pixels, so that a signal with any
    variation stays visible; a band of a single column is never drawn.
*/
class EnvelopePathBuilder
{
public:
    struct Column
    {
        float lo = 1.0f;     // an empty column has lo above hi
        float hi = -1.0f;
    };

    EnvelopePathBuilder (juce::Path* line, juce::Path* band);

    void reset();

    /** Adds a column at x; an empty one is skipped, so the curve bridges it. */
    void addColumn (float x, Column);

    /** Closes the band in progress, with one more column when given. */
    void flushEnvelope (const Column* column = nullptr, float x = 0.0f);

    /** Closes what is still open, then resets. */
    void finish();

    juce::Path* line;
    juce::Path* band;
    float flatHeight = 0.0f;     // a column no taller than this counts as flat

private:
    struct Point
    {
        float x, lo, hi;
    };

    std::vector<Point> points;   // the band in progress
    int count = 0;               // columns added since the last reset
    int flatRun = 0;             // 0 after a column with height, else the length of the flat run
    Point last { 0.0f, 1.0f, -1.0f };
};
