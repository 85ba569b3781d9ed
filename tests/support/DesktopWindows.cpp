#include "DesktopWindows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

namespace
{
    int ignoreProtocolError (void*, void*)   { return 0; }

    bool installHandler()
    {
        // JUCE loads Xlib itself; this finds the same library without linking it.
        auto* xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);

        if (xlib == nullptr)
            return false;

        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);

        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (xlib, "XSetErrorHandler")))
            setHandler (ignoreProtocolError);

        dlclose (xlib);
        return true;
    }
}

bool DesktopWindows::allow()
{
    // Asking for the displays makes JUCE open the X connection first.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return false;

    static const bool installed = installHandler();
    return installed;
}
