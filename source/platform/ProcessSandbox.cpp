#include "ProcessSandbox.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
    void (*allocationFailed)() = nullptr;

    void* checked (void* allocated, size_t size)
    {
        if (allocated == nullptr && size > 0 && allocationFailed != nullptr)
            allocationFailed();

        return allocated;
    }

    juce::String errorText (const char* what, int error)
    {
        return juce::String (what) + " (" + juce::String (std::strerror (error)) + ")";
    }

    bool setLimit (int resource, rlim_t soft, rlim_t hard)
    {
        const rlimit limit { soft, hard };
        return ::setrlimit (resource, &limit) == 0;
    }

    /** A child of a host run as root would keep every capability; an empty set of each
        kind takes them from this process for good. */
    bool dropCapabilities()
    {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] {};
        return ::syscall (SYS_capset, &header, none) == 0;
    }

    juce::String installFilter()
    {
        auto* filter = seccomp_init (SCMP_ACT_KILL_PROCESS);

        if (filter == nullptr)
            return "no system-call filter";

        // Reading is by offset from the input alone; writing only to the output and to
        // standard error (/dev/null), where the C library reports a fatal error before it
        // aborts. Memory comes from brk and anonymous maps, never executable; the
        // allocator, as this program sets it, gives no advice on it (madvise). Signals go
        // only to this process, as abort() sends them.
        const auto allowed = [filter] (int call, std::initializer_list<scmp_arg_cmp> arguments = {})
        {
            return seccomp_rule_add_array (filter, SCMP_ACT_ALLOW, call, (unsigned int) arguments.size(), arguments.begin()) == 0;
        };

        // A call of another architecture (x32 numbers, int 0x80) would otherwise end only
        // the thread that made it.
        const auto ok = seccomp_attr_set (filter, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS) == 0
            && allowed (SCMP_SYS (pread64), { SCMP_A0 (SCMP_CMP_EQ, 0) })
            && allowed (SCMP_SYS (write), { SCMP_A0 (SCMP_CMP_EQ, 1) })
            && allowed (SCMP_SYS (write), { SCMP_A0 (SCMP_CMP_EQ, 2) })
            && allowed (SCMP_SYS (writev), { SCMP_A0 (SCMP_CMP_EQ, 2) })
            && allowed (SCMP_SYS (mmap), { SCMP_A2 (SCMP_CMP_MASKED_EQ, PROT_EXEC, 0), SCMP_A3 (SCMP_CMP_MASKED_EQ, MAP_ANONYMOUS, MAP_ANONYMOUS) })
            && allowed (SCMP_SYS (mprotect), { SCMP_A2 (SCMP_CMP_MASKED_EQ, PROT_EXEC, 0) })
            && allowed (SCMP_SYS (close))
            && allowed (SCMP_SYS (munmap))
            && allowed (SCMP_SYS (mremap))
            && allowed (SCMP_SYS (brk))
            && allowed (SCMP_SYS (sysinfo))       // the C library's qsort sizes its buffer by it
            && allowed (SCMP_SYS (futex))
            && allowed (SCMP_SYS (rt_sigprocmask))
            && allowed (SCMP_SYS (rt_sigreturn))
            && allowed (SCMP_SYS (gettid))        // abort() raises its signal with these
            && allowed (SCMP_SYS (getpid))
            && allowed (SCMP_SYS (tgkill), { SCMP_A0 (SCMP_CMP_EQ, (scmp_datum_t) ::getpid()) })
            && allowed (SCMP_SYS (exit))
            && allowed (SCMP_SYS (exit_group));

        const auto loaded = ok && seccomp_load (filter) == 0;
        seccomp_release (filter);
        return loaded ? juce::String() : juce::String ("the system-call filter could not be installed");
    }
}

juce::String ProcessSandbox::enter (const Limits& limits, pid_t parent)
{
    if (! setLimit (RLIMIT_CORE, 0, 0))
        return errorText ("no core limit", errno);

    const auto cpu = (rlim_t) juce::jmax (1, limits.cpuSeconds);

    if (! setLimit (RLIMIT_CPU, cpu, cpu + 1))
        return errorText ("no CPU limit", errno);

    if (limits.memoryBytes > 0 && ! setLimit (RLIMIT_AS, (rlim_t) limits.memoryBytes, (rlim_t) limits.memoryBytes))
        return errorText ("no memory limit", errno);

    // Whatever descriptor it is handed, it grows no file (SIGXFSZ).
    if (! setLimit (RLIMIT_FSIZE, 0, 0))
        return errorText ("no file size limit", errno);

    // Set after exec, so it holds only if the parent has not already gone (and this
    // process been handed to another).
    if (::prctl (PR_SET_PDEATHSIG, SIGKILL) != 0)
        return errorText ("no end with the parent", errno);

    if (::getppid() != parent)
        return "the parent is gone";

    if (! dropCapabilities())
        return errorText ("no dropping of capabilities", errno);

    // Loading the filter also sets no-new-privileges (libseccomp's default).
    return installFilter();
}

void ProcessSandbox::onAllocationFailure (void (*handler)())
{
    allocationFailed = handler;
}

// The program's own allocator entry points, over the C library's: libvorbis, among
// others, does not check what malloc returns, so a failure under the memory limit is
// reported and the process ends before anything uses a null pointer.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);

    void* malloc (size_t size) noexcept                   { return checked (__libc_malloc (size), size); }
    void* calloc (size_t count, size_t size) noexcept     { return checked (__libc_calloc (count, size), count * size); }
    void* realloc (void* block, size_t size) noexcept     { return checked (__libc_realloc (block, size), size); }
}
