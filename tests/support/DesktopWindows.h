#pragma once

/** Lets a test put real windows on the X display of a test run (Xvfb without a window
    manager).

    Without a window manager some window-manager atoms do not exist, and JUCE then sends
    requests the server refuses. A JUCE application installs an X error handler that
    ignores such errors; a test program is not one, so Xlib's default handler would end
    the process. This installs the same kind of handler, once, for the whole process.
*/
struct DesktopWindows
{
    /** False when there is no X display to put windows on. */
    static bool allow();
};
