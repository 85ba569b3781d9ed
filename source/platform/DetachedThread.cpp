#include "DetachedThread.h"

#include <system_error>
#include <thread>

bool DetachedThread::launch (std::function<void()> job) noexcept
{
    try
    {
        std::thread (std::move (job)).detach();
        return true;
    }
    catch (const std::system_error&)
    {
        return false;
    }
}
