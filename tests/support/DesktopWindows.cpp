/*
 * Loads libX11 at run time and opens a display connection of its own. On it, it interns the
 * window-manager atoms JUCE looks up and installs an error handler that prints and returns.
 * prepareServer does this once per process; allow then asks JUCE for its displays, which opens
 * JUCE's own connection after the atoms exist.
 */
#include "DesktopWindows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace
{
    using Display = void;
    using OpenDisplay = Display* (*) (const char*);
    using InternAtom = unsigned long (*) (Display*, const char*, int);
    using ErrorHandler = int (*) (Display*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    // Matches Xlib's error-handler signature with opaque pointers; returning instead of exiting
    // lets the process carry on past a refused request.
    int reportAndContinue (Display*, void*)
    {
        std::fputs ("X error ignored by the test\n", stderr);
        return 0;
    }

    bool prepareBareServer()
    {
        // Static, so the library stays loaded after this returns, along with the handler function
        // it calls back into.
        static juce::DynamicLibrary x11;

        if (! x11.open ("libX11.so.6"))
            return false;

        const auto openDisplay = (OpenDisplay) x11.getFunction ("XOpenDisplay");
        const auto internAtom = (InternAtom) x11.getFunction ("XInternAtom");
        const auto setErrorHandler = (SetErrorHandler) x11.getFunction ("XSetErrorHandler");

        if (openDisplay == nullptr || internAtom == nullptr || setErrorHandler == nullptr)
            return false;

        // A null name opens the display named by the DISPLAY environment variable; the connection
        // is never closed, so the server keeps the interned atoms.
        auto* display = openDisplay (nullptr);

        if (display == nullptr)
            return false;

        // Passing 0 as only_if_exists makes XInternAtom create each atom that is missing.
        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                  "_NET_WM_WINDOW_TYPE_NORMAL", "_MOTIF_WM_HINTS" })
            internAtom (display, name, 0);

        setErrorHandler (reportAndContinue);
        return true;
    }
}

bool DesktopWindows::prepareServer()
{
    // A function-local static runs the preparation once, thread-safely, and every later call
    // returns that first result.
    static const bool prepared = prepareBareServer();
    return prepared;
}

bool DesktopWindows::allow()
{
    // Asking for the displays makes JUCE open its own X connection, after the atoms exist.
    return prepareServer() && ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}
