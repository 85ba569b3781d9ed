#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** A thread whose whole life is one call of a stored job.

    Each analysis view drains its queue on one: the view stores the job, starts the
    thread, and stops it before anything the job uses is destroyed.
*/
class RunnerOnThread : public juce::Thread
{
public:
    using Job = std::function<void (RunnerOnThread&)>;

    explicit RunnerOnThread (const juce::String& threadName);

    /** Stops the thread if it still runs. */
    ~RunnerOnThread() override;

    /** The loop both views install: until the thread is told to exit, one pass, then
        a 5 ms pause. */
    static Job makePollingJob (std::function<void()> pass);

    /** Stores the job and starts the thread, unless it already runs. */
    void start (Job jobToRun);

    /** Tells the job to finish and waits for it without a time limit: the thread is
        never killed, and the pass in progress always completes. */
    void stop();

    void run() override;

    Job job;    // set before the thread starts, read only by it

private:
    JUCE_DECLARE_NON_COPYABLE (RunnerOnThread)
};
