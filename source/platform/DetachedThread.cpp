/*
 * Starts a named thread, detaches it and runs a function moved into it; a failure to create the
 * thread returns false instead of throwing.
 */
#include "DetachedThread.h"

#include <pthread.h>
#include <system_error>
#include <thread>

bool DetachedThread::start (const char* name, std::function<void()> function)
{
    try
    {
        std::thread thread ([name, function = std::move (function)]() mutable
        {
            pthread_setname_np (pthread_self(), name);
            function();
            function = nullptr;   // what it holds goes before the thread does
        });

        thread.detach();
        return true;
    }
    catch (const std::system_error&)
    {
        return false;
    }
}
