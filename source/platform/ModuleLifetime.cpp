#include "ModuleLifetime.h"

#include <dlfcn.h>

void ModuleLifetime::keepLoaded() noexcept
{
    Dl_info info {};

    if (::dladdr (reinterpret_cast<void*> (&ModuleLifetime::keepLoaded), &info) == 0 || info.dli_fname == nullptr)
        return;

    // Only an object already loaded is looked up; the reference taken is never given back,
    // and RTLD_NODELETE keeps it mapped through the host's own dlclose as well.
    ::dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}
