#pragma once

#include <juce_core/juce_core.h>

#include <compare>

/** A product version: three numbers compared in order. */
struct UpdateVersion
{
    int majorNumber = 0;
    int minorNumber = 0;
    int patchNumber = 0;

    auto operator<=> (const UpdateVersion&) const = default;
};

/** The first three dot-separated numbers of a text; a missing one is 0, one too large
    for an int is the largest int. */
UpdateVersion parseVersion (const juce::String& text);
