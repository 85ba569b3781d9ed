#include "RegularFileOutput.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFileOutput::Stream RegularFileOutput::openEmptied (const juce::File& file, juce::String& whyRefused)
{
    // Not truncated by the open: only a regular file may lose its contents.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(),
                                    O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);

    if (descriptor < 0)
    {
        // A pipe nobody reads, or a device without its driver, gives ENXIO at once.
        whyRefused = errno == ELOOP  ? juce::String ("it is a symbolic link")
                   : errno == ENXIO  ? juce::String ("it is not a regular file")
                                     : juce::String (std::strerror (errno));
        return {};
    }

    struct stat status {};

    if (::fstat (descriptor, &status) != 0 || ! S_ISREG (status.st_mode))
    {
        whyRefused = "it is not a regular file";
        ::close (descriptor);
        return {};
    }

    const auto flags = ::fcntl (descriptor, F_GETFL);

    if (flags < 0 || ::fcntl (descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate (descriptor, 0) != 0)
    {
        whyRefused = std::strerror (errno);
        ::close (descriptor);
        return {};
    }

    if (auto* stream = ::fdopen (descriptor, "w"))
        return Stream (stream);

    whyRefused = std::strerror (errno);
    ::close (descriptor);
    return {};
}
