#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** The walls a program that parses outside bytes puts up around itself at the top of
    main, before it reads a byte of them: limits on its CPU time and memory, no core
    file and no file grown, its end when its parent ends, no capabilities, and a
    system-call filter that leaves it only reading its input (descriptor 0), writing its
    output (1) and standard error (2), managing its memory, signalling itself and
    exiting. It can open, create or connect nothing.

    Part of the decoder program only: it replaces malloc for the whole process.
*/
struct ProcessSandbox
{
    struct Limits
    {
        int cpuSeconds = 0;            // SIGXCPU past it; SIGKILL a second later
        juce::int64 memoryBytes = 0;   // address space; 0 for none
    };

    /** Enters the sandbox, for good; the reason when it could not. parent: the process
        that started this one, which must still be its parent. */
    static juce::String enter (const Limits&, pid_t parent);

    /** Called, once, when an allocation fails (the memory limit reached), in place of
        returning null to code that may not check; it must not return or allocate. */
    static void onAllocationFailure (void (*handler)());
};
