/*
 * Runs the stored function each time the processor calls insidePrePath.
 */
#include "PrePathProbe.h"

PrePathProbe::PrePathProbe (std::function<void()> whileInsidePrePath)
    : whileInside (std::move (whileInsidePrePath))
{
}

void PrePathProbe::insidePrePath() noexcept
{
    whileInside();
}
