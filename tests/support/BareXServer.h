#pragma once

/** Lets a test open real windows on a bare X server (Xvfb without a window manager).

    A desktop session has interned the window manager's atoms long before a plug-in
    runs, and a host or a standalone program catches X errors; on a bare server the
    atoms JUCE only looks up are missing and the first window property it sets with
    one ends the process through Xlib's default error handler. prepare interns those
    atoms and installs an error handler that reports and carries on, keeping its own
    connection open so that the server keeps the atoms. Call it before anything
    touches the desktop; it returns false when there is no X server.
*/
struct BareXServer
{
    static bool prepare();
};
