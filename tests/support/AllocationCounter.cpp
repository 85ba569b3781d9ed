/*
 * Counts heap allocations per thread by replacing every global operator new and delete. Each new
 * goes through allocate or allocateAligned, which add to a thread-local tally only while at least
 * one AllocationCounter is open on that thread. Under AddressSanitizer a malloc hook also counts
 * allocations made straight through malloc, and insideOperatorNew keeps an operator new from being
 * counted twice. A counter reads the tally when it is built and reports the difference, so nested
 * counters each see every allocation since their own start.
 */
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
    // How many counters are open on this thread; the tally only grows while this is above zero.
    thread_local int countersOpen = 0;
    thread_local long allocations = 0;

    void noteAllocation() noexcept
    {
        if (countersOpen > 0)
            ++allocations;
    }

    // The malloc hook sees these too; the flag keeps one operator new from counting twice.
    thread_local bool insideOperatorNew = false;

    void* allocate (std::size_t size)
    {
        noteAllocation();
        insideOperatorNew = true;
        // A zero-byte new must still return a distinct non-null pointer, so one byte is asked for.
        auto* p = std::malloc (size == 0 ? 1 : size);
        insideOperatorNew = false;

        if (p != nullptr)
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        noteAllocation();
        const auto a = static_cast<std::size_t> (alignment);
        insideOperatorNew = true;
        // aligned_alloc takes a size that is a multiple of the alignment: 100 bytes at alignment
        // 64 become (100 + 63) / 64 * 64 = 128.
        auto* p = std::aligned_alloc (a, (size + a - 1) / a * a);
        insideOperatorNew = false;

        if (p != nullptr)
            return p;

        throw std::bad_alloc();
    }

   #if VARNIC_COUNT_MALLOC
    // Sees every allocation the sanitizer's allocator makes, malloc included.
    void mallocHook (const volatile void*, std::size_t)
    {
        if (! insideOperatorNew)
            noteAllocation();
    }
    void freeHook (const volatile void*) {}

    // Installed during static initialisation; countsMalloc reports whether the sanitizer accepted
    // the hooks.
    const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks (mallocHook, freeHook) != 0;
   #endif
}

AllocationCounter::AllocationCounter() noexcept : countAtStart (allocations)  { ++countersOpen; }
AllocationCounter::~AllocationCounter() noexcept                              { --countersOpen; }

long AllocationCounter::getCount() const noexcept
{
    // Example: a counter opened with the tally at 5, followed by three allocations on this thread,
    // gives 8 - 5 = 3.
    return allocations - countAtStart;
}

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
// The nothrow forms turn the bad_alloc of a failed allocation into a null return.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept   { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a)               { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)             { return allocateAligned (size, a); }

// Memory from both malloc and aligned_alloc goes back through free, so every delete form, sized or
// aligned, releases it the same way.
void operator delete (void* p) noexcept                                 { std::free (p); }
void operator delete[] (void* p) noexcept                               { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                    { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                  { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept               { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept             { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept  { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
