#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

/** Copies n floats between buffers that do not overlap. */
void copySamples (float* destination, const float* source, int n) noexcept;

/** A multichannel queue of float frames between exactly one writer thread and one
    reader thread, without locks.

    Each side moves only its own counter: the writer the frames written, the reader
    the frames consumed. An overwriting write never touches the reader's counter;
    instead the reader notices frames that were overwritten, skips them, and checks
    after every copy that the writer did not reach the frames it was copying, so a
    read either returns frames exactly as written or nothing. A flush (reset) is a
    reader operation that consumes everything written so far.

    In a queue built to be overwritten, samples are accessed as relaxed atomics:
    an overwriting writer may store into a slot that the reader is copying at that
    moment; the copy is then thrown away, and the two accesses are not a data race.
    A queue that is never overwritten has its writer store only into free slots, so
    its samples are copied as plain floats.
*/
class AudioFifoBuffer
{
public:
    /** Slots per channel of a queue built without a capacity of its own. One slot always
        stays free, so at most capacity - 1 frames queue. */
    static constexpr int defaultCapacity = 44100;

    explicit AudioFifoBuffer (int numChannels, bool writerMayOverwrite = false, int capacity = defaultCapacity);

    int getNumChannels() const noexcept { return numChannels; }
    int getCapacity() const noexcept    { return capacity; }

    //==============================================================================
    /** Writer: queues numSamples frames, or none. Without overwriteOldest a block that
        does not fit is dropped; with it (only in a queue built to be overwritten) the
        oldest frames give way. Channels beyond
        the caller's count keep what they held. Returns the frames written. */
    int write (const float* const* channels, int numChannelsToWrite, int numSamples, bool overwriteOldest) noexcept;

    //==============================================================================
    /** Reader: takes numSamples frames (all that are ready when negative), or none.
        Null destinations discard the frames. Returns the frames read. */
    int read (float* const* destinations, int numChannelsToRead, int numSamples) noexcept;

    /** Reader: takes one frame; null when the queue is empty. The frame stays valid
        until the next call. */
    const float* readFrame() noexcept;

    /** Reader: empties the queue. */
    void reset() noexcept;

    /** Reader: frames that a read could take now. */
    int getNumReady() const noexcept;

private:
    using Counter = juce::uint64;

    Counter skipOverwritten (Counter readPosition, Counter written) const noexcept;
    bool copyIsIntact (Counter firstFrameCopied) const noexcept;

    void storeRun (float* destination, const float* source, int n) const noexcept;
    void loadRun (float* destination, const float* source, int n) const noexcept;

    const int numChannels;
    const int capacity;
    const bool mayBeOverwritten;
    juce::HeapBlock<float> data;                  // channel-major, capacity slots per channel

    // Frames since construction; a frame's slot is its counter modulo capacity.
    std::atomic<Counter> framesWritten { 0 };     // writer-owned: published after the samples
    std::atomic<Counter> framesClaimed { 0 };     // writer-owned: announced before the samples
    std::atomic<Counter> framesRead { 0 };        // reader-owned: consumed or skipped

    std::vector<float> frame;                     // reader-owned: the last readFrame result

    JUCE_DECLARE_NON_COPYABLE (AudioFifoBuffer)
};
