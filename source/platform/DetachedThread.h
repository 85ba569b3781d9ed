#pragma once

#include <functional>

/** A thread nobody waits for: it runs the function and ends, freeing what the function
    holds. For work the message thread must never wait on, which keeps alive by shared
    ownership whatever it touches. */
struct DetachedThread
{
    /** Starts the function on a new thread named 'name' (at most 15 characters); false
        when no thread could be made. */
    static bool start (const char* name, std::function<void()> function);
};
