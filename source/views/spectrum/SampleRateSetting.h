#pragma once

#include "engine/RelaxedAtomic.h"

#include <cmath>

/** A sample rate that the message thread hands to a view's worker and render threads.

    The editor copies the processor's rate, which is 0 until the host prepares it; a
    rate that is not finite and positive is ignored, so readers always divide by a
    usable rate.
*/
class SampleRateSetting
{
public:
    constexpr SampleRateSetting (double initial) noexcept : value (initial) {}

    SampleRateSetting& operator= (double newRate) noexcept
    {
        if (std::isfinite (newRate) && newRate > 0.0)
            value = newRate;

        return *this;
    }

    operator double() const noexcept   { return value.get(); }
    double get() const noexcept        { return value.get(); }

private:
    RelaxedAtomic<double> value;
};
