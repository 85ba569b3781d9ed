#pragma once

#include <atomic>

/** A setting whose new value also hands over what its writer did before storing it.

    Reads and writes like RelaxedAtomic, but a store releases and a load acquires: a
    thread that reads the new value also sees everything the writer wrote before it,
    so a setting that decides who may touch some other data can pass that data on.
*/
template <typename Type>
class ReleaseAcquireAtomic
{
public:
    static_assert (std::atomic<Type>::is_always_lock_free);

    constexpr ReleaseAcquireAtomic (Type initial = Type {}) noexcept : value (initial) {}

    ReleaseAcquireAtomic& operator= (Type newValue) noexcept   { set (newValue); return *this; }

    operator Type() const noexcept     { return get(); }
    Type get() const noexcept          { return value.load (std::memory_order_acquire); }
    void set (Type newValue) noexcept  { value.store (newValue, std::memory_order_release); }

private:
    std::atomic<Type> value;

    ReleaseAcquireAtomic (const ReleaseAcquireAtomic&) = delete;
    ReleaseAcquireAtomic& operator= (const ReleaseAcquireAtomic&) = delete;
};
