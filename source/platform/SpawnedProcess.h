#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <sys/types.h>

/** A program run as a child process whose output is read here, and which this object
    ends: when it is done with it, on request, or when it is destroyed.

    The child is started with posix_spawn (safe from any thread of a host that holds
    locks), with an empty environment, every signal at its default and unblocked, and
    only three descriptors: the given input as 0, a pipe read here as 1, and /dev/null as
    2. Whichever thread creates it, never the audio or message thread: the waits below
    block it.
*/
class SpawnedProcess
{
public:
    /** Tells a wait to give up early; called every few milliseconds while it waits. */
    using ShouldStop = std::function<bool()>;

    SpawnedProcess (const juce::File& program, const juce::StringArray& arguments, int inputDescriptor);

    /** Ends the child if it still runs, and reaps it. */
    ~SpawnedProcess();

    /** Why the program could not be started, or empty once it runs. */
    const juce::String& getStartError() const noexcept   { return startError; }

    /** Whether it could not be started because no descriptor was left for the pipe of
        its output; getStartError() then names the limit that was reached. */
    bool ranOutOfDescriptors() const noexcept   { return outOfDescriptors; }

    pid_t getPid() const noexcept   { return pid; }

    /** How a read or a wait came back. */
    enum class Wait { done, stopped, timedOut };

    /** Reads up to numBytes of the child's output, waiting for them until the deadline
        (juce::Time::getMillisecondCounterHiRes) or until shouldStop says so. Returns the
        bytes read: fewer than asked only at the output's end or when the wait gives up,
        which `how` tells. */
    int readOutput (void* destination, int numBytes, double deadlineMs, const ShouldStop&, Wait& how);

    /** Reads no more of the child's output: a child that writes on gets SIGPIPE. */
    void closeOutput();

    /** Waits for the child's end until the deadline or until shouldStop says so; done
        when it has ended and been reaped. */
    Wait waitForExit (double deadlineMs, const ShouldStop&);

    /** Ends the child at once (SIGKILL) and reaps it. The signal goes through the child's
        pidfd where the kernel gave one, so that it never reaches another process that
        was given the pid of a child already reaped by the host. */
    void kill();

    /** How the child ended, once it has been reaped. */
    bool exitedNormally() const noexcept   { return reaped && exitCode >= 0; }
    int getExitCode() const noexcept       { return exitCode; }
    int getSignal() const noexcept         { return terminatingSignal; }

    /** This process's id, which a child may check its parent against. */
    static pid_t currentProcessId() noexcept;

    /** The signal's usual name, "SIGSEGV". */
    static juce::String signalName (int signal);

private:
    bool reapIfEnded();
    void takeStatus (int status);
    static juce::int64 descriptorLimit();

    pid_t pid = -1;
    int outputDescriptor = -1;
    int exitDescriptor = -1;       // a pidfd of the child, where the kernel has them
    juce::String startError;
    bool outOfDescriptors = false;
    bool reaped = false;
    int exitCode = -1;             // when it exited by itself
    int terminatingSignal = 0;     // when a signal ended it

    JUCE_DECLARE_NON_COPYABLE (SpawnedProcess)
};
