#pragma once

#include <juce_core/juce_core.h>

/** Reading an integer from text that comes from a user or a stored state. */
struct IntegerText
{
    /** The decimal integer at the start of the text: leading white space and a sign are
        allowed, reading stops at the first character that is not a digit, no digits give
        0. A number beyond the int range saturates, so it can never wrap into a valid one. */
    static int readLeading (const juce::String& text) noexcept;

    /** The same reading held at the int64 limits instead, for numbers such as
        millisecond times that do not fit an int. */
    static juce::int64 readLeadingInt64 (const juce::String& text) noexcept;
};
