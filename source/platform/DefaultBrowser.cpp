#include "DefaultBrowser.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

bool DefaultBrowser::openPage (const juce::String& address)
{
    if (address.isEmpty())
        return false;

    // Everything the children need is made before forking: between fork and exec a
    // child of a threaded process may only make async-signal-safe calls.
    const std::string program = "xdg-open";
    const std::string argument = address.toStdString();
    char* const argv[] = { const_cast<char*> (program.c_str()), const_cast<char*> (argument.c_str()), nullptr };

    const int devNull = ::open ("/dev/null", O_RDWR | O_CLOEXEC);
    // Closed by a successful exec; a failure to start sends its errno through it.
    int report[2];

    if (devNull < 0 || ::pipe2 (report, O_CLOEXEC) != 0)
    {
        if (devNull >= 0)
            ::close (devNull);

        return false;
    }

    // A middle child starts the opener and exits at once: the opener is handed to
    // init, and the only child of ours, the middle one, is reaped right here.
    const pid_t middle = ::fork();

    if (middle == 0)
    {
        // _Fork, unlike fork, runs no fork handlers and so is safe here.
        const pid_t opener = ::_Fork();

        if (opener == 0)
        {
            ::setsid();
            ::dup2 (devNull, STDIN_FILENO);
            ::dup2 (devNull, STDOUT_FILENO);
            ::dup2 (devNull, STDERR_FILENO);
            ::execvp (argv[0], argv);
        }

        if (opener > 0)
            ::_exit (0);

        // Here when the fork or the exec failed.
        const int error = errno;
        [[maybe_unused]] const auto written = ::write (report[1], &error, sizeof (error));
        ::_exit (1);
    }

    ::close (report[1]);
    ::close (devNull);

    bool started = false;

    if (middle > 0)
    {
        int status = 0;

        while (::waitpid (middle, &status, 0) < 0 && errno == EINTR)
            ;

        // Nothing to read (end of file) once the opener's exec has closed the pipe.
        int error = 0;
        ssize_t got;

        while ((got = ::read (report[0], &error, sizeof (error))) < 0 && errno == EINTR)
            ;

        started = got == 0 && WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }

    ::close (report[0]);
    return started;
}
