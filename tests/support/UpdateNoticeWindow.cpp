/*
 * Puts a CommonBar, with this object as its listener, across a 900 by 24 window.
 */
#include "UpdateNoticeWindow.h"

UpdateNoticeWindow::UpdateNoticeWindow()
    : bar (&window, this, "Varnic", "1.2.1", 0x61)
{
    window.addAndMakeVisible (bar);
    window.setSize (900, 24);
    bar.setBounds (window.getLocalBounds());
}
