/*
 * Splits a row of columns between the line path and the band path. Flat columns extend a polyline
 * through their midpoints. Columns with height gather into points, which flushEnvelope closes into
 * one padded band. flatRun tells which kind of run is open, and last keeps the previous column so
 * each run starts where the other ended. finish closes an open band and resets for the next row.
 */
#include "EnvelopePathBuilder.h"

#include <algorithm>

EnvelopePathBuilder::EnvelopePathBuilder (juce::Path* lineToUse, juce::Path* bandToUse)
    : line (lineToUse), band (bandToUse)
{
}

void EnvelopePathBuilder::reset()
{
    count = 0;
    points.clear();
    flatRun = 0;
}

void EnvelopePathBuilder::addColumn (float x, Column column)
{
    if (column.lo > column.hi)
        return;

    if (column.hi - column.lo <= flatHeight)
    {
        if (count == 0)
        {
            flatRun = 1;
        }
        else if (flatRun < 1)
        {
            // The band ends on this column, where the flat run begins.
            flushEnvelope (&column, x);
            flatRun = 1;
        }
        else
        {
            // The line starts lazily at the previous column, so a lone flat column draws nothing.
            if (flatRun == 1)
                line->startNewSubPath (last.x, (last.lo + last.hi) * 0.5f);

            line->lineTo (x, (column.lo + column.hi) * 0.5f);
            ++flatRun;
        }
    }
    else
    {
        // The band starts where the flat run ended.
        if (count > 0 && flatRun >= 1)
            points.push_back (last);

        points.push_back ({ x, column.lo, column.hi });
        flatRun = 0;
    }

    ++count;
    last = { x, column.lo, column.hi };
}

void EnvelopePathBuilder::flushEnvelope (const Column* column, float x)
{
    if (column != nullptr)
        points.push_back ({ x, column->lo, column->hi });

    // Three floats per point, there and back: room made once rather than grown.
    band->preallocateSpace ((int) points.size() * 6 + 1);

    // Pads every band to at least 2 pixels.
    const auto pad = [] (const Point& p) { return std::max (0.0, (2.0 - ((double) p.hi - (double) p.lo)) * 0.5); };

    // Each point is padded by pad(p): a column from 10 to 10.5 gets 0.75 on each side, spanning
    // 9.25 to 11.25.
    for (size_t i = 0; i < points.size(); ++i)
    {
        const auto& p = points[i];

        if (i == 0)
            band->startNewSubPath (p.x, (float) (p.hi + pad (p)));
        else
            band->lineTo (p.x, (float) (p.hi + pad (p)));
    }

    // The band runs forward along the padded highs and back along the padded lows.
    for (auto p = points.rbegin(); p != points.rend(); ++p)
        band->lineTo (p->x, (float) (p->lo - pad (*p)));

    if (! points.empty())
        band->closeSubPath();

    points.clear();
}

void EnvelopePathBuilder::finish()
{
    // A band still open at the end is closed; a single column never forms one.
    if (count > 1 && flatRun < 1)
        flushEnvelope();

    reset();
}
