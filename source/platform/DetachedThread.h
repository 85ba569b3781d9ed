#pragma once

#include <functional>

/** Work on a thread of its own that nobody waits for. (juce::Thread::launch would do,
    but in JUCE 7.0.5 a short job can delete its thread object while startThread still
    holds that object's lock.) */
struct DetachedThread
{
    /** Starts the job; false when no thread could be started, and the job never runs. */
    static bool launch (std::function<void()> job) noexcept;
};
