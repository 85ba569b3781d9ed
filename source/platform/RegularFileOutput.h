#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <memory>

/** Writing a file by name without being turned elsewhere by what already has that name:
    a symbolic link is not followed, and a pipe, device, socket or folder is refused
    without blocking (a pipe nobody reads would otherwise hold the open for good). */
struct RegularFileOutput
{
    struct Closer
    {
        void operator() (std::FILE* file) const noexcept { std::fclose (file); }
    };

    using Stream = std::unique_ptr<std::FILE, Closer>;

    /** Opens the file for writing, emptied, creating it when missing. Returns null, with
        the reason in whyRefused, when it is not a regular file or cannot be opened. */
    static Stream openEmptied (const juce::File& file, juce::String& whyRefused);
};
