#include "TestDisplay.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

void prepareTestDisplay()
{
   #if JUCE_LINUX
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return;

    // Through the library itself, as JUCE loads it: no X headers needed.
    auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

    if (library == nullptr)
        return;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);

    const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
    const auto internAtom = reinterpret_cast<InternAtom> (dlsym (library, "XInternAtom"));

    // The connection stays open for the life of the process: a bare server resets,
    // forgetting its atoms, when its last client leaves.
    if (openDisplay != nullptr && internAtom != nullptr)
        if (auto* display = openDisplay (nullptr))
            for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                      "WM_CHANGE_STATE", "WM_STATE" })
                internAtom (display, name, 0);
   #endif
}
