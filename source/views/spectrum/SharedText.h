#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

/** A text that the message thread replaces while a render thread draws it.

    A juce::String cannot be swapped atomically, so each side copies it under a short
    lock: the copy only bumps the text's reference count, and the drawing thread then
    works on its own copy, never on a string that is being replaced.
*/
class SharedText
{
public:
    SharedText() = default;

    SharedText& operator= (const juce::String& newText)
    {
        const std::lock_guard lock (mutex);
        text = newText;
        return *this;
    }

    juce::String get() const
    {
        const std::lock_guard lock (mutex);
        return text;
    }

private:
    mutable std::mutex mutex;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE (SharedText)
};
