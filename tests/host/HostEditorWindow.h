#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A plug-in's editor shown the way a DAW shows it: created through the hosting
    interface, embedded in a window of the host on the X display, and read back from the
    X server (the plug-in draws into its own embedded window, which the host cannot
    paint itself).

    Test programs that show windows call prepareDisplay first, before JUCE opens its X
    connection.
*/
class HostEditorWindow
{
public:
    /** Makes Xlib safe for several threads and lets X protocol errors pass (Xvfb has
        no window manager, so some of JUCE's requests are refused). False without a
        display. */
    static bool prepareDisplay();

    /** Opens the instance's editor in a new window; check isOpen. */
    explicit HostEditorWindow (juce::AudioPluginInstance&);

    /** Closes the window and deletes the editor, as a DAW does. */
    ~HostEditorWindow();

    bool isOpen() const noexcept   { return editor != nullptr; }
    juce::AudioProcessorEditor* getEditor() const noexcept   { return editor; }

    /** The window's pixels as the X server shows them. */
    juce::Image capture() const;

private:
    std::unique_ptr<juce::DocumentWindow> window;
    juce::AudioProcessorEditor* editor = nullptr;
};
