#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <type_traits>

/** One fixed-layout record handed from message threads to an audio thread without
    tearing and without blocking the reader.

    A sequence counter brackets every write (odd while writing); the reader copies the
    record and keeps the copy only when the counter was even and unchanged around it.
    The record is stored as relaxed atomic words, so a copy that races a write is
    simply discarded rather than being a data race.
*/
template <typename Record>
class SharedRecordSlot
{
public:
    static_assert (std::is_trivially_copyable_v<Record>);

    SharedRecordSlot() { write (Record {}); }

    /** Message thread: publishes a whole record. Writers never run at once on the same
        slot for long; a second one waits for the first. */
    void write (const Record& record) noexcept
    {
        auto sequence = sequenceNumber.load (std::memory_order_relaxed);

        for (;;)
        {
            if ((sequence & 1) == 0
                && sequenceNumber.compare_exchange_weak (sequence, sequence + 1, std::memory_order_acquire))
                break;

            std::this_thread::yield();
            sequence = sequenceNumber.load (std::memory_order_relaxed);
        }

        std::atomic_thread_fence (std::memory_order_release);

        Word buffer[numWords] = {};
        std::memcpy (buffer, &record, sizeof (Record));

        for (size_t i = 0; i < numWords; ++i)
            words[i].store (buffer[i], std::memory_order_relaxed);

        sequenceNumber.store (sequence + 2, std::memory_order_release);
    }

    /** Audio thread: copies the record into 'destination' and returns true, or returns
        false and leaves 'destination' untouched when a write was in progress. */
    bool tryRead (Record& destination) const noexcept
    {
        const auto before = sequenceNumber.load (std::memory_order_acquire);

        if ((before & 1) != 0)
            return false;

        Word buffer[numWords];

        for (size_t i = 0; i < numWords; ++i)
            buffer[i] = words[i].load (std::memory_order_relaxed);

        std::atomic_thread_fence (std::memory_order_acquire);

        if (sequenceNumber.load (std::memory_order_relaxed) != before)
            return false;

        std::memcpy (&destination, buffer, sizeof (Record));
        return true;
    }

private:
    using Word = juce::uint64;
    static constexpr size_t numWords = (sizeof (Record) + sizeof (Word) - 1) / sizeof (Word);

    std::atomic<juce::uint32> sequenceNumber { 0 };
    std::atomic<Word> words[numWords];

    JUCE_DECLARE_NON_COPYABLE (SharedRecordSlot)
};
