#pragma once

/** Counts the heap allocations that the calling thread makes while the counter exists.

    Only a program that links AllocationCounter.cpp counts: that file replaces the global
    operator new and, under AddressSanitizer, also hooks malloc, so that buffers which
    JUCE takes from malloc (audio buffers, streams) are counted too. Other threads are
    never counted.
*/
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter() noexcept;

    long getCount() const noexcept;

    /** True when malloc and calloc can be counted as well as operator new. */
    static bool countsMalloc() noexcept;

private:
    const long countAtStart;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;
};
