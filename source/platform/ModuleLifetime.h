#pragma once

/** The lifetime of the shared object (the plug-in's module) that holds this code. */
struct ModuleLifetime
{
    /** Keeps the module mapped until the process ends, however often the host unloads
        it: a thread left behind in it (stuck in a system call) must have code to
        return to. Does nothing when the code is part of the program itself. */
    static void keepLoaded() noexcept;
};
