#include "ForkedProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

juce::String ForkedProcess::run (const std::function<juce::String()>& body)
{
    int result[2];

    if (::pipe2 (result, O_CLOEXEC) != 0)
        return "no pipe (" + juce::String (std::strerror (errno)) + ")";

    const auto child = ::fork();

    if (child < 0)
    {
        ::close (result[0]);
        ::close (result[1]);
        return "no fork (" + juce::String (std::strerror (errno)) + ")";
    }

    if (child == 0)
    {
        ::close (result[0]);
        const auto text = body();
        const auto* bytes = text.toRawUTF8();
        auto left = text.getNumBytesAsUTF8();

        while (left > 0)
        {
            const auto written = ::write (result[1], bytes, left);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                ::_exit (1);

            bytes += written;
            left -= (size_t) written;
        }

        // Nothing of the test process's own ending (its destructors, its report) runs here.
        ::_exit (0);
    }

    ::close (result[1]);
    juce::MemoryOutputStream text;
    char buffer[4096];

    for (;;)
    {
        const auto got = ::read (result[0], buffer, sizeof (buffer));

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            break;

        text.write (buffer, (size_t) got);
    }

    ::close (result[0]);
    int status = 0;

    while (::waitpid (child, &status, 0) < 0)
        if (errno != EINTR)
            return "not waited for (" + juce::String (std::strerror (errno)) + ")";

    if (WIFSIGNALED (status))
        return "ended by SIG" + juce::String (sigabbrev_np (WTERMSIG (status)));

    if (WEXITSTATUS (status) != 0)
        return "exit code " + juce::String (WEXITSTATUS (status));

    return text.toUTF8();
}

juce::String ForkedProcess::becomeNobody()
{
    constexpr uid_t nobody = 65534;

    if (::setgroups (0, nullptr) == 0 && ::setresgid (nobody, nobody, nobody) == 0 && ::setresuid (nobody, nobody, nobody) == 0)
        return {};

    const auto error = errno;
    return (error == EPERM ? "not permitted: " : "failed: ") + ("to become user 65534 (" + juce::String (std::strerror (error)) + ")");
}
