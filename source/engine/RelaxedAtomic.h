#pragma once

#include <atomic>

/** A setting shared between threads where any recent value will do.

    The message thread writes settings while the audio, worker and render threads
    read them; each access is a single relaxed atomic word, so a reader sees the old
    or the new value, never a torn one, and the field still reads like a plain one.
*/
template <typename Type>
class RelaxedAtomic
{
public:
    static_assert (std::atomic<Type>::is_always_lock_free);

    constexpr RelaxedAtomic (Type initial = Type {}) noexcept : value (initial) {}
    RelaxedAtomic (const RelaxedAtomic& other) noexcept : value (other.get()) {}

    RelaxedAtomic& operator= (const RelaxedAtomic& other) noexcept { set (other.get()); return *this; }
    RelaxedAtomic& operator= (Type newValue) noexcept               { set (newValue); return *this; }

    operator Type() const noexcept     { return get(); }
    Type get() const noexcept          { return value.load (std::memory_order_relaxed); }
    void set (Type newValue) noexcept  { value.store (newValue, std::memory_order_relaxed); }

private:
    std::atomic<Type> value;
};
