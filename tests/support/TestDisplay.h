#pragma once

/** Readies the X server of the tests for real windows. A bare Xvfb without a window
    manager lacks atoms that JUCE looks up only if they exist, and a window created
    then asks for a property under atom 0, which ends the process. Interning them
    first, on a connection of our own that stays open, lets windows open. Does
    nothing without a display. */
void prepareTestDisplay();
