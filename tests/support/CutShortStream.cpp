/*
 * Serves bytes from memory but only up to the shared Cut, while still reporting the full length.
 * Each read that returns nothing is counted in the Cut, so that isExhausted can give up.
 */
#include "CutShortStream.h"

#include <cstring>

CutShortStream::CutShortStream (juce::MemoryBlock b, std::shared_ptr<Cut> c)
    : bytes (std::move (b)), cut (std::move (c))
{
}

juce::int64 CutShortStream::getTotalLength()
{
    return (juce::int64) bytes.getSize();
}

bool CutShortStream::isExhausted()
{
    return position >= getTotalLength() || cut->emptyReads >= emptyReadsBeforeGivingUp;
}

juce::int64 CutShortStream::getPosition()
{
    return position;
}

bool CutShortStream::setPosition (juce::int64 newPosition)
{
    // Positions clamp to the range from 0 to the length, so setPosition never fails, and a
    // position past the cut is allowed.
    position = juce::jlimit ((juce::int64) 0, getTotalLength(), newPosition);
    return true;
}

int CutShortStream::read (void* destination, int maxBytes)
{
    const auto readableEnd = juce::jmin (cut->readable, getTotalLength());
    // Example: length 1000, readable 400, position 350, maxBytes 100 gives 50; at position 400 or
    // beyond, the negative span clamps to 0 and one empty read is counted.
    const auto got = (int) juce::jlimit ((juce::int64) 0, (juce::int64) maxBytes, readableEnd - position);
    std::memcpy (destination, bytes.begin() + position, (size_t) got);
    position += got;
    cut->emptyReads += got == 0 ? 1 : 0;
    return got;
}
