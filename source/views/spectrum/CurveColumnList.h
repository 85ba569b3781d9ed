#pragma once

#include <vector>

/** One physical pixel column of a curve: the extent of the points merged into it. */
struct CurveColumn
{
    float x = 0.0f;       // physical pixel column
    float yMin = 0.0f;    // smallest physical y of the merged points
    float yMax = 0.0f;    // largest
};

/** The points of one curve merged into pixel columns, so that a path has one or two
    vertices per column whatever the number of bins behind it. */
struct CurveColumnList
{
    static constexpr int reservedColumns = 2000;

    CurveColumnList()   { columns.reserve (reservedColumns); }

    /** Merges the point into the last column when it lies less than mergeDistance to
        that column's right, and opens a new column otherwise. */
    void add (float x, float y)
    {
        if (! columns.empty() && x - columns.back().x < mergeDistance)
        {
            auto& last = columns.back();
            last.yMin = y < last.yMin ? y : last.yMin;
            last.yMax = y > last.yMax ? y : last.yMax;
            return;
        }

        columns.push_back ({ x, y, y });
    }

    void clear() noexcept   { columns.clear(); }

    float mergeDistance = 1.0f;
    std::vector<CurveColumn> columns;
};
