/*
 * Runs one stored job on its own thread. start stores the job and starts the thread unless it
 * already runs, and run calls the job once. stop, which the destructor also calls, raises the exit
 * flag and waits without limit.
 */
#include "RunnerOnThread.h"

RunnerOnThread::RunnerOnThread (const juce::String& threadName)
    : juce::Thread (threadName)
{
}

RunnerOnThread::~RunnerOnThread()
{
    stop();
}

RunnerOnThread::Job RunnerOnThread::makePollingJob (std::function<void()> pass)
{
    return [pass = std::move (pass)] (RunnerOnThread& thread)
    {
        while (! thread.threadShouldExit())
        {
            pass();
            juce::Thread::sleep (5);
        }
    };
}

void RunnerOnThread::start (Job jobToRun)
{
    if (isThreadRunning())
        return;

    job = std::move (jobToRun);
    startThread (juce::Thread::Priority::normal);
}

void RunnerOnThread::stop()
{
    signalThreadShouldExit();
    stopThread (-1);
}

void RunnerOnThread::run()
{
    if (job)
        job (*this);
}
