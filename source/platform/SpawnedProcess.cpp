#include "SpawnedProcess.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // How often a wait looks at its stop condition.
    constexpr double stopCheckIntervalMs = 10.0;

    int millisecondsUntil (double deadlineMs)
    {
        const auto left = deadlineMs - juce::Time::getMillisecondCounterHiRes();
        return left <= 0.0 ? 0 : (int) std::ceil (juce::jmin (left, stopCheckIntervalMs));
    }
}

SpawnedProcess::SpawnedProcess (const juce::File& program, const juce::StringArray& arguments, int inputDescriptor)
{
    int output[2];

    if (::pipe2 (output, O_CLOEXEC) != 0)
    {
        const auto error = errno;
        outOfDescriptors = error == EMFILE;
        startError = outOfDescriptors ? "this process's limit of " + juce::String (descriptorLimit()) + " open files is reached"
                                      : "no pipe for its output (" + juce::String (std::strerror (error)) + ")";
        return;
    }

    // Room for a large reply in fewer turns between the two processes (the system may
    // give less).
    ::fcntl (output[1], F_SETPIPE_SZ, 1 << 20);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, inputDescriptor, 0);
    posix_spawn_file_actions_adddup2 (&actions, output[1], 1);
    // Not the host's own: what the child writes there reaches neither its log nor its
    // terminal.
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    // Whatever the host left open without close-on-exec stays out of the child's reach.
    posix_spawn_file_actions_addclosefrom_np (&actions, 3);

    // A host may block or ignore signals; the child's own limits rely on SIGXCPU,
    // SIGPIPE and the rest acting as usual.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    sigset_t none, all;
    sigemptyset (&none);
    sigfillset (&all);
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &all);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const auto path = program.getFullPathName();
    std::vector<std::string> argumentTexts { path.toStdString() };

    for (const auto& argument : arguments)
        argumentTexts.push_back (argument.toStdString());

    std::vector<char*> argv;

    for (auto& text : argumentTexts)
        argv.push_back (text.data());

    argv.push_back (nullptr);
    char* environment[] = { nullptr };

    const auto error = posix_spawn (&pid, path.toRawUTF8(), &actions, &attributes, argv.data(), environment);

    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
    ::close (output[1]);

    if (error != 0)
    {
        pid = -1;
        ::close (output[0]);
        startError = juce::String (std::strerror (error));
        return;
    }

    outputDescriptor = output[0];

    // Readable once the child has ended, so that a wait for its end wakes at once, and the
    // way to signal it that never reaches another process holding its pid; an older kernel
    // without it has the wait look every few milliseconds instead.
    exitDescriptor = (int) ::syscall (SYS_pidfd_open, pid, 0);
}

SpawnedProcess::~SpawnedProcess()
{
    if (pid > 0 && ! reaped)
        kill();

    closeOutput();

    if (exitDescriptor >= 0)
        ::close (exitDescriptor);
}

int SpawnedProcess::readOutput (void* destination, int numBytes, double deadlineMs, const ShouldStop& shouldStop, Wait& how)
{
    auto* bytes = static_cast<char*> (destination);
    int total = 0;
    how = Wait::done;

    while (total < numBytes && outputDescriptor >= 0)
    {
        if (shouldStop != nullptr && shouldStop())
        {
            how = Wait::stopped;
            break;
        }

        const auto wait = millisecondsUntil (deadlineMs);

        if (wait == 0)
        {
            how = Wait::timedOut;
            break;
        }

        pollfd ready { outputDescriptor, POLLIN, 0 };
        const auto polled = ::poll (&ready, 1, wait);

        if (polled < 0 && errno != EINTR)
            break;

        if (polled <= 0)
            continue;

        const auto got = ::read (outputDescriptor, bytes + total, (size_t) (numBytes - total));

        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;

        if (got <= 0)
            break;   // the child closed its output

        total += (int) got;
    }

    return total;
}

void SpawnedProcess::closeOutput()
{
    if (outputDescriptor >= 0)
        ::close (outputDescriptor);

    outputDescriptor = -1;
}

SpawnedProcess::Wait SpawnedProcess::waitForExit (double deadlineMs, const ShouldStop& shouldStop)
{
    while (! reapIfEnded())
    {
        if (shouldStop != nullptr && shouldStop())
            return Wait::stopped;

        const auto wait = millisecondsUntil (deadlineMs);

        if (wait == 0)
            return Wait::timedOut;

        if (exitDescriptor >= 0)
        {
            pollfd ended { exitDescriptor, POLLIN, 0 };
            ::poll (&ended, 1, wait);
        }
        else
        {
            juce::Thread::sleep (wait);
        }
    }

    return Wait::done;
}

void SpawnedProcess::kill()
{
    if (pid <= 0 || reaped)
        return;

    // A host that reaps every child may have taken ours already and given its pid to
    // another process: a signal through the pidfd reaches our child or nobody.
    if (exitDescriptor >= 0)
    {
        if (::syscall (SYS_pidfd_send_signal, exitDescriptor, SIGKILL, nullptr, 0) != 0 && errno == ESRCH)
        {
            reaped = true;   // reaped by someone else: a host that reaps every child
            return;
        }
    }
    else
    {
        ::kill (pid, SIGKILL);
    }

    // A child in an uninterruptible read (a share that stopped answering) goes when the
    // read returns; this thread waits for that, never the host's.
    int status = 0;

    while (::waitpid (pid, &status, 0) < 0)
    {
        if (errno != EINTR)
        {
            reaped = true;   // reaped by someone else: a host that reaps every child
            return;
        }
    }

    takeStatus (status);
}

bool SpawnedProcess::reapIfEnded()
{
    if (pid <= 0 || reaped)
        return true;

    int status = 0;
    const auto result = ::waitpid (pid, &status, WNOHANG);

    if (result == pid)
        takeStatus (status);
    else if (result < 0 && errno == ECHILD)
        reaped = true;   // a host that reaps every child (or ignores SIGCHLD) took it: how it ended is unknown

    return reaped;
}

void SpawnedProcess::takeStatus (int status)
{
    reaped = true;

    if (WIFEXITED (status))
        exitCode = WEXITSTATUS (status);
    else if (WIFSIGNALED (status))
        terminatingSignal = WTERMSIG (status);
}

juce::int64 SpawnedProcess::descriptorLimit()
{
    rlimit limit {};
    ::getrlimit (RLIMIT_NOFILE, &limit);
    return (juce::int64) limit.rlim_cur;
}

pid_t SpawnedProcess::currentProcessId() noexcept
{
    return ::getpid();
}

juce::String SpawnedProcess::signalName (int signal)
{
    if (const auto* name = sigabbrev_np (signal))
        return "SIG" + juce::String (name);

    return "signal " + juce::String (signal);
}
