#pragma once

/** A marked peak of a drawn curve. */
struct PeakMarker
{
    float frequency = 0.0f;   // Hz
    float level = 0.0f;       // dB, as drawn
};
