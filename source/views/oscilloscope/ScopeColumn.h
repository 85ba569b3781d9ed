#pragma once

/** The smallest and largest value of one signal over one column of samples. A column
    whose min is above its max holds no data. */
struct ScopeColumn
{
    float min = 1.0f;
    float max = -1.0f;

    bool isEmpty() const noexcept { return min > max; }
};
