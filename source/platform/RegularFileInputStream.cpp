/*
 * Opens a file only after its type, checked by name and again on the open descriptor, shows it is
 * regular; otherwise refusal holds the reason and the descriptor stays -1. Reads use pread at the
 * stream's own position, so seeking only moves a counter, and a read that finds nothing shrinks
 * length so that isExhausted turns true.
 */
#include "RegularFileInputStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    juce::String describeType (mode_t mode)
    {
        // An empty text means the type is acceptable, and callers test it with
        // refusal.isNotEmpty().
        if (S_ISREG (mode))  return {};
        if (S_ISDIR (mode))  return "a folder, not a file";
        if (S_ISFIFO (mode)) return "a pipe, not a regular file";
        if (S_ISSOCK (mode)) return "a socket, not a regular file";
        if (S_ISCHR (mode) || S_ISBLK (mode)) return "a device, not a regular file";
        return "not a regular file";
    }

    juce::String describeError (int error)
    {
        switch (error)
        {
            case ENOENT:
            // ENOTDIR means some part of the path is not a folder, which for the user is the same
            // as a missing file.
            case ENOTDIR: return "no such file";
            case ELOOP:   return "a loop of symbolic links";
            case EACCES:  return "no permission to read it";
            default:      return "cannot be opened (" + juce::String (std::strerror (error)) + ")";
        }
    }
}

juce::String RegularFileInputStream::whyNotRegular (const juce::File& file)
{
    // stat never opens what the name points at, so it cannot wait for a pipe's writer.
    struct stat info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return describeError (errno);

    return describeType (info.st_mode);
}

RegularFileInputStream::RegularFileInputStream (const juce::File& file)
{
    // This early check on the name keeps open from ever being reached when the name is already a
    // pipe.
    refusal = whyNotRegular (file);

    if (refusal.isNotEmpty())
        return;

    // Not blocking on a pipe that took the name since the check; regular files ignore it.
    const auto opened = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (opened < 0)
    {
        refusal = describeError (errno);
        return;
    }

    struct stat info {};

    // The second check is made on what was actually opened, in case the name was replaced since
    // the stat.
    if (::fstat (opened, &info) != 0)
        refusal = describeError (errno);
    else
        refusal = describeType (info.st_mode);

    if (refusal.isNotEmpty())
    {
        ::close (opened);
        return;
    }

    descriptor = opened;
    // The length is fixed here and can later only shrink, in read.
    length = (juce::int64) info.st_size;
}

RegularFileInputStream::RegularFileInputStream (int inheritedDescriptor, juce::int64 fileLength)
    : descriptor (inheritedDescriptor), length (fileLength)
{
}

RegularFileInputStream::~RegularFileInputStream()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

juce::int64 RegularFileInputStream::getTotalLength()
{
    return length;
}

bool RegularFileInputStream::isExhausted()
{
    return position >= length;
}

int RegularFileInputStream::read (void* destBuffer, int maxBytesToRead)
{
    if (descriptor < 0 || maxBytesToRead <= 0)
        return 0;

    auto* destination = static_cast<char*> (destBuffer);
    int total = 0;

    while (total < maxBytesToRead)
    {
        // pread may return fewer bytes than were asked for, so the loop goes on from total.
        const auto got = ::pread (descriptor, destination + total, (size_t) (maxBytesToRead - total), (off_t) position);

        if (got < 0 && errno == EINTR)
            continue;

        // The file is shorter than when it was opened (or unreadable here): it ends here,
        // so that a reader waiting for the rest stops.
        if (got <= 0)
        {
            // For example, a length of 1000 with nothing found at position 600 becomes 600, so
            // isExhausted is now true.
            length = juce::jmin (length, position);
            break;
        }

        total += (int) got;
        position += got;
    }

    return total;
}

juce::int64 RegularFileInputStream::getPosition()
{
    return position;
}

bool RegularFileInputStream::setPosition (juce::int64 newPosition)
{
    // A negative position is clamped to zero; a position past length is accepted, and a read there
    // returns nothing.
    position = juce::jmax ((juce::int64) 0, newPosition);
    return descriptor >= 0;
}
