#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined (__SANITIZE_ADDRESS__)
 #define VARNIC_COUNT_MALLOC 1
 // The sanitizer runtime's hook interface; GCC ships the runtime without its header.
 extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                           void (*) (const volatile void*));
#else
 #define VARNIC_COUNT_MALLOC 0
#endif

namespace
{
    thread_local int countingDepth = 0;
    thread_local long allocations = 0;

    void noteAllocation() noexcept
    {
        if (countingDepth > 0)
            ++allocations;
    }

    void* allocate (std::size_t size)
    {
        noteAllocation();

        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        noteAllocation();
        const auto a = static_cast<std::size_t> (alignment);

        if (auto* p = std::aligned_alloc (a, (size + a - 1) / a * a))
            return p;

        throw std::bad_alloc();
    }

   #if VARNIC_COUNT_MALLOC
    // Sees every allocation the sanitizer's allocator makes, malloc included.
    void mallocHook (const volatile void*, std::size_t) { noteAllocation(); }
    void freeHook (const volatile void*) {}

    const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks (mallocHook, freeHook) != 0;
   #endif
}

AllocationCounter::AllocationCounter() noexcept : countAtStart (allocations)  { ++countingDepth; }
AllocationCounter::~AllocationCounter() noexcept                              { --countingDepth; }
long AllocationCounter::getCount() const noexcept                            { return allocations - countAtStart; }

bool AllocationCounter::countsMalloc() noexcept
{
   #if VARNIC_COUNT_MALLOC
    return hooksInstalled;
   #else
    return false;
   #endif
}

//==============================================================================
void* operator new (std::size_t size)                                   { return allocate (size); }
void* operator new[] (std::size_t size)                                 { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a)               { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)             { return allocateAligned (size, a); }

void operator delete (void* p) noexcept                                 { std::free (p); }
void operator delete[] (void* p) noexcept                               { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                    { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                  { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept               { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept             { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept  { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
