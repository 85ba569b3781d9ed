/*
 * Implements a lock-free queue of float frames for one writer thread and one reader thread, stored
 * channel-major with capacity slots per channel. write announces its frames in framesClaimed,
 * stores the samples, then publishes framesWritten with release. read and readFrame acquire
 * framesWritten and jump past overwritten frames with skipOverwritten. They then copy, confirm
 * with copyIsIntact that the writer did not claim the copied slots, and only then advance
 * framesRead. The counters never wrap in practice, so a slot is counter modulo capacity and a
 * difference gives the fill level.
 */
#include "AudioFifoBuffer.h"

// A zero or negative count copies nothing, so a second run of zero length after no wrap-around is
// harmless.
void copySamples (float* destination, const float* source, int n) noexcept
{
    if (n > 0)
        std::memcpy (destination, source, (size_t) n * sizeof (float));
}

namespace
{
    constexpr auto relaxed = std::memory_order_relaxed;
}

AudioFifoBuffer::AudioFifoBuffer (int channels, bool writerMayOverwrite, int slotsPerChannel)
    : numChannels (channels),
      capacity (slotsPerChannel),
      mayBeOverwritten (writerMayOverwrite),
      // Zeroed by the allocator: a large queue's pages are not touched before it is used.
      data ((size_t) channels * (size_t) slotsPerChannel, true),
      frame ((size_t) channels, 0.0f)
{
    // One slot always stays free, so with one slot per channel no write could ever fit.
    jassert (channels > 0 && slotsPerChannel > 1);
}

void AudioFifoBuffer::storeRun (float* destination, const float* source, int n) const noexcept
{
    // Without overwriting, the writer only stores into slots the reader has released, so a plain
    // copy suffices.
    if (! mayBeOverwritten)
    {
        copySamples (destination, source, n);
        return;
    }

    for (int i = 0; i < n; ++i)
        std::atomic_ref<float> (destination[i]).store (source[i], relaxed);
}

void AudioFifoBuffer::loadRun (float* destination, const float* source, int n) const noexcept
{
    if (! mayBeOverwritten)
    {
        copySamples (destination, source, n);
        return;
    }

    for (int i = 0; i < n; ++i)
        destination[i] = std::atomic_ref<float> (const_cast<float&> (source[i])).load (relaxed);
}

int AudioFifoBuffer::write (const float* const* channels, int numChannelsToWrite, int numSamples, bool overwriteOldest) noexcept
{
    jassert (mayBeOverwritten || ! overwriteOldest);

    // Even when overwriting, a block longer than capacity - 1 is refused; with capacity 8 a write
    // takes at most 7 frames.
    if (numSamples <= 0 || numSamples > capacity - 1)
        return 0;

    overwriteOldest = overwriteOldest && mayBeOverwritten;

    const auto written = framesWritten.load (relaxed);

    if (! overwriteOldest)
    {
        // Acquire pairs with the reader's release of framesRead, so freed slots are reused only
        // after the reader's loads from them.
        const auto read = framesRead.load (std::memory_order_acquire);

        // With capacity 8, written 10 and read 5, five frames wait, and three more would make 8 >
        // 7, so the whole block is dropped.
        if (written - read + (Counter) numSamples > (Counter) capacity - 1)
            return 0;
    }

    // Announce the frames about to be stored before storing them: a reader that
    // copied one of the slots being reused sees this and throws its copy away.
    framesClaimed.store (written + (Counter) numSamples, relaxed);
    std::atomic_thread_fence (std::memory_order_release);

    // With capacity 8, written 13 and 5 frames, start is 5 and firstRun is 3: slots 5 to 7, then
    // slots 0 and 1.
    const auto start = (int) (written % capacity);
    const auto firstRun = std::min (numSamples, capacity - start);

    for (int c = 0; c < std::min (numChannelsToWrite, numChannels); ++c)
    {
        auto* channel = data.get() + (size_t) c * capacity;
        storeRun (channel + start, channels[c], firstRun);
        storeRun (channel, channels[c] + firstRun, numSamples - firstRun);
    }

    // Release publishes the samples, and the reader's acquire of this counter makes them visible.
    framesWritten.store (written + (Counter) numSamples, std::memory_order_release);
    return numSamples;
}

AudioFifoBuffer::Counter AudioFifoBuffer::skipOverwritten (Counter readPosition, Counter written) const noexcept
{
    // More than capacity - 1 unread frames means the oldest were overwritten. With capacity 8,
    // written 20 and read 10, reading resumes at 13.
    return written - readPosition > (Counter) capacity - 1 ? written - (Counter) (capacity - 1) : readPosition;
}

bool AudioFifoBuffer::copyIsIntact (Counter firstFrameCopied) const noexcept
{
    // Slot k is reused by frame k + capacity; order the sample loads before this check.
    std::atomic_thread_fence (std::memory_order_acquire);
    // Frame k + capacity is the first to reuse slot k. A copy from frame 13 with capacity 8 stays
    // intact through a claim of 21, but a claim of 22 covers frame 21, which reuses its slot.
    return framesClaimed.load (relaxed) <= firstFrameCopied + (Counter) capacity;
}

int AudioFifoBuffer::read (float* const* destinations, int numChannelsToRead, int numSamples) noexcept
{
    const auto written = framesWritten.load (std::memory_order_acquire);
    const auto start = skipOverwritten (framesRead.load (relaxed), written);

    // A negative count asks for all ready frames. If none are ready it becomes 0 and nothing is
    // consumed.
    if (numSamples < 0)
        numSamples = (int) (written - start);

    // All or nothing: with fewer frames ready than asked, nothing is consumed.
    if (numSamples == 0 || written - start < (Counter) numSamples)
        return 0;

    if (destinations != nullptr)
    {
        const auto position = (int) (start % capacity);
        const auto firstRun = std::min (numSamples, capacity - position);

        for (int c = 0; c < std::min (numChannelsToRead, numChannels); ++c)
        {
            if (destinations[c] == nullptr)
                continue;

            const auto* channel = data.get() + (size_t) c * capacity;
            loadRun (destinations[c], channel + position, firstRun);
            loadRun (destinations[c] + firstRun, channel, numSamples - firstRun);
        }

        // One check after every channel is copied covers the whole block.
        if (! copyIsIntact (start))
        {
            // The writer lapped us mid-copy: drop what we hold and resume at its newest frames.
            for (int c = 0; c < std::min (numChannelsToRead, numChannels); ++c)
                if (destinations[c] != nullptr)
                    std::fill (destinations[c], destinations[c] + numSamples, 0.0f);

            // framesWritten is loaded again because the writer has moved on since the copy began.
            framesRead.store (skipOverwritten (start, framesWritten.load (std::memory_order_acquire)),
                              std::memory_order_release);
            return 0;
        }
    }

    // Release hands the slots back to the writer only after the loads above.
    framesRead.store (start + (Counter) numSamples, std::memory_order_release);
    return numSamples;
}

const float* AudioFifoBuffer::readFrame() noexcept
{
    const auto written = framesWritten.load (std::memory_order_acquire);
    auto start = skipOverwritten (framesRead.load (relaxed), written);

    if (start == written)
        return nullptr;

    const auto position = (size_t) (start % capacity);

    for (int c = 0; c < numChannels; ++c)
        loadRun (&frame[(size_t) c], data.get() + (size_t) c * capacity + position, 1);

    if (! copyIsIntact (start))
    {
        framesRead.store (skipOverwritten (start, framesWritten.load (std::memory_order_acquire)),
                          std::memory_order_release);
        return nullptr;
    }

    framesRead.store (start + 1, std::memory_order_release);
    return frame.data();
}

void AudioFifoBuffer::reset() noexcept
{
    // Only the reader's counter moves, so frames written after this load stay queued.
    framesRead.store (framesWritten.load (std::memory_order_acquire), std::memory_order_release);
}

int AudioFifoBuffer::getNumReady() const noexcept
{
    const auto written = framesWritten.load (std::memory_order_acquire);
    // skipOverwritten caps the difference at capacity - 1, so it fits in an int.
    return (int) (written - skipOverwritten (framesRead.load (relaxed), written));
}
