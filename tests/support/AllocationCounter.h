#pragma once

/** Counts the heap allocations and releases that the constructing thread makes while
    the counter lives, through the sanitizers' allocation hooks, so it sees malloc as
    well as new. Without a sanitizer in the build there are no hooks: check
    isAvailable() first.
*/
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    static bool isAvailable();

    int getCount() const noexcept { return count; }

private:
    int count = 0;
    int* previous = nullptr;
};
