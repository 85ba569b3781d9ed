#pragma once

#include "Axis.h"

#include <array>
#include <cstdint>

/** The plot grid of the spectrum views: the frequency and level grid tables with their
    labels, the grid colours, and the rule that spaces the level grid so that its
    labels never overlap. An empty label means a line without a label. */
struct PlotGrid
{
    static constexpr std::array<float, 28> frequencyGridLog {
        20.0f, 30.0f, 40.0f, 50.0f, 60.0f, 70.0f, 80.0f, 90.0f,
        100.0f, 200.0f, 300.0f, 400.0f, 500.0f, 600.0f, 700.0f, 800.0f, 900.0f,
        1000.0f, 2000.0f, 3000.0f, 4000.0f, 5000.0f, 6000.0f, 7000.0f, 8000.0f, 9000.0f,
        10000.0f, 20000.0f
    };

    static constexpr std::array<const char*, 28> frequencyGridLogLabels {
        "20", "", "", "50", "", "", "", "",
        "100", "200", "", "", "500", "", "", "", "",
        "1k", "2k", "", "", "5k", "", "", "", "",
        "10k", "20k"
    };

    static constexpr std::array<float, 21> frequencyGridLinear {
        0.0f, 1000.0f, 2000.0f, 3000.0f, 4000.0f, 5000.0f, 6000.0f, 7000.0f, 8000.0f, 9000.0f, 10000.0f,
        11000.0f, 12000.0f, 13000.0f, 14000.0f, 15000.0f, 16000.0f, 17000.0f, 18000.0f, 19000.0f, 20000.0f
    };

    static constexpr std::array<const char*, 21> frequencyGridLinearLabels {
        "0", "1k", "2k", "3k", "4k", "5k", "6k", "7k", "8k", "9k", "10k",
        "11k", "12k", "13k", "14k", "15k", "16k", "17k", "18k", "19k", "20k"
    };

    static constexpr std::array<float, 21> levelGrid {
        -20.0f, -18.0f, -16.0f, -14.0f, -12.0f, -10.0f, -8.0f, -6.0f, -4.0f, -2.0f, 0.0f,
        2.0f, 4.0f, 6.0f, 8.0f, 10.0f, 12.0f, 14.0f, 16.0f, 18.0f, 20.0f
    };

    static constexpr std::array<const char*, 21> levelGridLabels {
        "-20", "-18", "-16", "-14", "-12", "-10", "-8", "-6", "-4", "-2", "0",
        "2", "4", "6", "8", "10", "12", "14", "16", "18", "20"
    };

    /** The largest base step a level grid takes, so that its 1000 multiples fit an int. */
    static constexpr int maxGridStep = 1000000;

    static constexpr std::uint32_t gridLineColour = 0xff505050;
    static constexpr std::uint32_t gridLabelColour = 0xff8c8c8c;
    static constexpr std::uint32_t plotBackgroundColour = 0xff000000;

    /** The spacing of an axis's level grid: the smallest multiple of its gridStep, up
        to 1000 times it, whose lines lie more than labelHeight physical pixels apart;
        the gridStep itself when none does. The gridStep counts as 1 to maxGridStep. */
    static int levelStep (const Axis& axis, int labelHeight, float renderScale) noexcept;

    /** A pixel coordinate as an int, held where a broken scale cannot overflow it; NaN
        as 0. */
    static int toPixel (float pixel) noexcept;
};
