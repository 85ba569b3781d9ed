#pragma once

/** Lets a test put real windows on the X display of a test run (Xvfb without a window
    manager).

    A desktop session has interned the window manager's atoms long before a plug-in runs,
    and a JUCE application or a host catches X errors. On a bare server the atoms JUCE only
    looks up are missing, JUCE then sends requests the server refuses, and Xlib's default
    error handler ends the process. allow interns those atoms on a connection of its own
    (kept open so that the server keeps them) and installs a handler that carries on.
    Call it before anything touches the desktop.
*/
struct DesktopWindows
{
    /** False when there is no X display to put windows on. */
    static bool allow();

    /** The part of allow that leaves JUCE alone, for a program that must prepare the
        server before main (a host, whose plug-in may open windows of its own). False
        without a display. */
    static bool prepareServer();
};
