/*
 * Writes straight to a file descriptor: writeAll loops until every byte is taken, and write adds
 * each completed write to a count that getPosition returns.
 */
#include "DescriptorOutputStream.h"

#include <cerrno>
#include <unistd.h>

bool DescriptorOutputStream::writeAll (int descriptor, const void* bytes, size_t numBytes) noexcept
{
    auto* next = static_cast<const char*> (bytes);

    while (numBytes > 0)
    {
        const auto written = ::write (descriptor, next, numBytes);

        // An interrupted write took nothing, so the same bytes are tried again.
        if (written < 0 && errno == EINTR)
            continue;

        // Zero is treated as failure too, or the loop could spin forever.
        if (written <= 0)
            return false;

        next += written;
        numBytes -= (size_t) written;
    }

    return true;
}

bool DescriptorOutputStream::write (const void* bytes, size_t numBytes)
{
    if (! writeAll (descriptor, bytes, numBytes))
        return false;

    written += (juce::int64) numBytes;
    return true;
}
