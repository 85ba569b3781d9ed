#pragma once

#include <algorithm>
#include <limits>

/** The smallest and largest value of a run of samples; empty until a value is added.
    A value that is not a number is passed over, so that the extremes stay numbers. */
struct SampleExtremes
{
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();

    void add (float v) noexcept
    {
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }

    bool isEmpty() const noexcept   { return lo > hi; }

    SampleExtremes merged (const SampleExtremes& other) const noexcept
    {
        return { std::min (lo, other.lo), std::max (hi, other.hi) };
    }
};
