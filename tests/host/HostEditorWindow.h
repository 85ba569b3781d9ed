#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A plug-in's editor shown the way a DAW shows it: created through the hosting
    interface, embedded in a window of the host on the X display, and read back from the
    X server (the plug-in draws into its own embedded window, which the host cannot
    paint itself).

    A test that shows windows checks DesktopWindows::allow first.
*/
class HostEditorWindow
{
public:
    /** Opens the instance's editor in a new window at a position of the screen; check isOpen. */
    HostEditorWindow (juce::AudioPluginInstance&, juce::Point<int> position = { 40, 40 });

    /** Closes the window and deletes the editor, as a DAW does. */
    ~HostEditorWindow();

    bool isOpen() const noexcept   { return editor != nullptr; }
    juce::AudioProcessorEditor* getEditor() const noexcept   { return editor; }

    /** Presses and releases the left button at a point of the editor with the X
        server's pointer, as a user's click reaches the plug-in's own window; first
        raises the window until the pointer is over it. */
    void click (juce::Point<int> inEditor) const;

    /** Clicks at a point of the editor and waits for the popup menu that opens: its
        area on the screen, empty when none appeared within 3 s (the benchmark that opens
        menus then opens it again). */
    juce::Rectangle<int> openMenu (juce::Point<int> opener) const;

    /** Picks an item of an open menu, its items taken as equally tall, with the X
        server's pointer: it rests on the item, then presses and releases, as a user does. */
    void chooseMenuItem (juce::Rectangle<int> menu, int item, int numItems) const;

    /** The window's pixels as the X server shows them. */
    juce::Image capture() const;

    /** Other programs' windows on the same display may cover this one (tests run in
        parallel), and a loaded machine may paint it late: raises the window and reads it
        again until the picture passes the test, however long that takes. */
    juce::Image captureUncovered (const std::function<bool (const juce::Image&)>& isWholeWindow) const;

private:
    std::unique_ptr<juce::DocumentWindow> window;
    juce::AudioProcessorEditor* editor = nullptr;
};
