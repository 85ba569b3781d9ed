#include "AllocationCounter.h"

#include <cstddef>

// Declared here, weak, so that a build without sanitizers still links.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                         void (*) (const volatile void*)) __attribute__ ((weak));

namespace
{
    // Called from inside the allocator: no allocation, no locks.
    thread_local int* threadCount = nullptr;

    void onAllocate (const volatile void*, std::size_t)
    {
        if (threadCount != nullptr)
            ++*threadCount;
    }

    void onRelease (const volatile void*)
    {
        if (threadCount != nullptr)
            ++*threadCount;
    }

    bool installHooks()
    {
        return __sanitizer_install_malloc_and_free_hooks != nullptr
            && __sanitizer_install_malloc_and_free_hooks (onAllocate, onRelease) != 0;
    }
}

bool AllocationCounter::isAvailable()
{
    static const bool installed = installHooks();
    return installed;
}

AllocationCounter::AllocationCounter() : previous (threadCount)
{
    isAvailable();
    threadCount = &count;
}

AllocationCounter::~AllocationCounter()
{
    threadCount = previous;
}
